#include "tavrin-frontmatter/ssh_targets.hpp"

#include <gtest/gtest.h>

namespace tavrin::frontmatter {
namespace {

DocumentSshContext context(std::string key = "notes/plan.md") {
  DocumentSshContext c;
  c.document_key = std::move(key);
  c.document_label = "notes/plan.md";
  c.ssh.profiles["p"].targets = {"host-b", "host-a"};
  c.ssh.profiles["empty"] = {};
  return c;
}

std::vector<std::string> targets(std::string_view doc, const DocumentSshContext& ctx) {
  auto r = parse_frontmatter_with_ssh_targets(doc, ctx);
  EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
  return r ? r->frontmatter.required_ssh_targets : std::vector<std::string>{};
}

std::string error_of(std::string_view doc, const DocumentSshContext& ctx) {
  auto r = parse_frontmatter_with_ssh_targets(doc, ctx);
  EXPECT_FALSE(r.has_value());
  return r ? std::string() : r.error().message();
}

TEST(SshTargets, Resolution) {
  auto ctx = context();
  EXPECT_EQ(targets("---\nrequired_ssh_targets: [' host-a ', host-a, '']\n---\n", ctx),
            std::vector<std::string>{"host-a"});
  EXPECT_EQ(targets("---\nrequired_ssh_profile: p\n---\n", ctx), (std::vector<std::string>{"host-b", "host-a"}));
  ctx.ssh.docs["notes/plan.md"] = SshDocConfig{"p", {"host-a"}};
  EXPECT_EQ(targets("---\n{}\n---\n", ctx), (std::vector<std::string>{"host-a", "host-b"}));
  EXPECT_EQ(targets("no frontmatter", ctx), (std::vector<std::string>{"host-a", "host-b"}));
  EXPECT_TRUE(targets("---\nrequired_ssh_profile: nope\n---\n", context("")).empty());
  EXPECT_TRUE(targets("body", context("other.md")).empty());
}

TEST(SshTargets, Errors) {
  auto ctx = context();
  ctx.ssh.docs["notes/plan.md"] = SshDocConfig{};
  EXPECT_EQ(error_of("body", ctx),
            "document notes/plan.md is configured as SSH-dependent in .tavrin/config.toml but no required_ssh_targets "
            "resolved for `notes/plan.md`.\n\nAdd direct targets under [ssh.docs.\"notes/plan.md\"] or define a valid "
            "profile under [ssh.profiles.<name>].");
  ctx.ssh.docs["notes/plan.md"].targets = {"x"};
  EXPECT_EQ(error_of("---\nrequired_ssh_profile: nope\n---\n", ctx),
            "document notes/plan.md requires SSH profile `nope` but .tavrin/config.toml has no matching "
            "[ssh.profiles.nope] entry.");
  EXPECT_EQ(error_of("---\nrequired_ssh_profile: empty\n---\n", ctx),
            "document notes/plan.md requires SSH profile `empty` but [ssh.profiles.empty] has no targets.");
}

TEST(SshTargets, MalformedFrontmatterExcerpt) {
  std::string msg = error_of("---\na: 1\nb: 2\n\tc: 3\nd: 4\n---\n", context());
  EXPECT_EQ(msg.rfind("invalid YAML frontmatter in notes/plan.md: ", 0), 0u);
  auto excerpt = msg.substr(msg.find("Frontmatter excerpt:\n"));
  EXPECT_EQ(excerpt,
            "Frontmatter excerpt:\n  2 | b: 2\n> 3 | \tc: 3\n    | ^\n  4 | d: 4\n\n"
            "Fix the frontmatter between the opening and closing --- markers, then rerun the command.");

  YamlFailure one{"bad", YamlMark{0, 3}, ""};
  EXPECT_EQ(malformed_frontmatter_message("d.md", "abc: [", one),
            "invalid YAML frontmatter in d.md: bad at line 1 column 4\n\nFrontmatter excerpt:\n> 1 | abc: [\n    |    ^"
            "\n\nFix the frontmatter between the opening and closing --- markers, then rerun the command.");
  std::string yaml;
  for (int i = 1; i <= 12; ++i) yaml += "k" + std::to_string(i) + ": v\n";
  YamlFailure ten{"bad", YamlMark{9, 0}, ""};
  auto wide = malformed_frontmatter_message("d.md", yaml, ten);
  EXPECT_NE(wide.find("   9 | k9: v\n> 10 | k10: v\n     | ^\n  11 | k11: v"), std::string::npos) << wide;
}

TEST(PromptPresets, KeyLookup) {
  PresetMap m;
  m.set("review", "a");
  m.set("#plan", "b");
  EXPECT_EQ(resolve_prompt_preset_key(m, "  review "), "review");
  EXPECT_EQ(resolve_prompt_preset_key(m, "#review"), std::nullopt);
  EXPECT_EQ(resolve_prompt_preset_key(m, "plan"), "#plan");
  EXPECT_EQ(resolve_prompt_preset_key(m, "#plan"), "#plan");
  EXPECT_EQ(resolve_prompt_preset_key(m, " "), std::nullopt);
  m.set("#", "c");
  EXPECT_EQ(resolve_prompt_preset_key(m, ""), "#");
  m.set("", "d");
  EXPECT_EQ(resolve_prompt_preset_key(m, " "), "");
}

}  // namespace
}  // namespace tavrin::frontmatter
