#include "tavrin-frontmatter-io/document_admission.hpp"

#include <gtest/gtest.h>


#include "tavrin-frontmatter-io/test_support.hpp"

namespace tavrin::frontmatter {
namespace {

using testing::TempDir;

// Lower-case hyphenated form, version digit 4, RFC variant.
bool is_uuid_v4(const std::string& id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    if (dash != (c == '-')) return false;
    if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return id[14] == '4' && std::string_view("89ab").find(id[19]) != std::string_view::npos;
}

constexpr const char* kFixIt =
    "\n\nFix the frontmatter between the opening and closing --- markers, then rerun the command.";

TEST(ParseFrontmatterInDocumentContext, FailureNamesTheDocumentAndHowToFixIt) {
  TempDir dir;
  auto doc = dir.write("p/notes/plan.md", "");
  dir.mkdir("p/.tavrin");
  const std::string broken = "---\nno_mcp: yes\n---\nbody\n";

  auto parsed = parse_frontmatter_in_document_context(doc, broken);
  ASSERT_FALSE(parsed);
  const std::string message = parsed.error().message();
  EXPECT_TRUE(message.starts_with("invalid YAML frontmatter in " + doc.string() + ": ")) << message;
  EXPECT_TRUE(message.ends_with(kFixIt)) << message;
  EXPECT_NE(message.find("expected a boolean"), std::string::npos) << message;
  EXPECT_TRUE(parsed.error().causes().empty());

  auto ok = parse_frontmatter_in_document_context(doc, "---\nagent: codex\n---\nbody\n");
  ASSERT_TRUE(ok) << ok.error().message();
  EXPECT_EQ(ok->frontmatter.agent, "codex");
  EXPECT_EQ(ok->body, "body\n");
}

TEST(ParseFrontmatterWithContext, ResolvesSshTargetsFromTheProject) {
  DocumentConfigContext context;
  context.relative_path = "notes/plan.md";
  context.config.ssh.docs["notes/plan.md"].targets = {" host-a ", "host-a", "host-b"};
  auto parsed = parse_frontmatter_with_context("notes/plan.md", "# plain\n", context);
  ASSERT_TRUE(parsed) << parsed.error().message();
  EXPECT_EQ(parsed->frontmatter.required_ssh_targets, (std::vector<std::string>{"host-a", "host-b"}));

  // An SSH configuration that resolves nothing fails in the same form.
  context.config.ssh.docs["notes/plan.md"].targets.clear();
  auto failed = parse_frontmatter_with_context("notes/plan.md", "# plain\n", context);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().message().starts_with(
      "invalid YAML frontmatter in notes/plan.md: document notes/plan.md is configured as SSH-dependent"));
}

TEST(RequireTavrinDocument, AdmitsOnlyDocumentsThatOptedIn) {
  struct Case {
    const char* name;
    const char* config;  // null: no config file
    const char* relative;
    const char* text;
    bool admitted;
  };
  const Case cases[] = {
      {"plain markdown", nullptr, "notes/plan.md", "# Plan\n", false},
      {"unrelated frontmatter keys", nullptr, "notes/plan.md", "---\ntitle: x\nmodel: m\nlinks: [a]\n---\n", false},
      {"broken frontmatter passes", nullptr, "notes/plan.md", "---\nno_mcp: yes\n---\n", true},
      {"format key", nullptr, "notes/plan.md", "---\ntavrin_format: template\n---\n", true},
      {"session alias", nullptr, "notes/plan.md", "---\nsession: abc\n---\n", true},
      {"agent key", nullptr, "notes/plan.md", "---\nagent: claude\n---\n", true},
      {"null session key is not set", nullptr, "notes/plan.md", "---\ntavrin_session: ~\n---\n", false},
      {"all markdown", "[documents]\nauto_session_for_all_md = true\n", "notes/plan.md", "# Plan\n", true},
      {"deep include", "[documents]\ninclude = [\"./notes/**/*.md\"]\n", "notes/a/b/plan.md", "# Plan\n", true},
      {"flat include, flat path", "[documents]\ninclude = [\"notes/*.md\"]\n", "notes/plan.md", "# Plan\n", true},
      {"flat include, nested path", "[documents]\ninclude = [\"notes/*.md\"]\n", "notes/a/plan.md", "# Plan\n", false},
      {"second pattern", "[documents]\ninclude = [\"x/*.md\", \"n?tes/pl*\"]\n", "notes/plan.md", "# Plan\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.mkdir("p/.tavrin");
    if (c.config) dir.write("p/.tavrin/config.toml", c.config);
    auto doc = dir.write(std::string("p/") + c.relative, c.text);
    auto status = require_tavrin_document(c.text, doc);
    EXPECT_EQ(status.has_value(), c.admitted) << (status ? "" : status.error().message());
  }
}

TEST(RequireTavrinDocument, RefusalNamesTheFileTwice) {
  TempDir dir;
  dir.mkdir("p/.tavrin");
  auto doc = dir.write("p/plan.md", "# Plan\n");
  auto status = require_tavrin_document("# Plan\n", doc);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().message(),
            doc.string() + " is not an tavrin document. Run `tavrin init " + doc.string() +
                "` to scaffold a session, add an `tavrin_format: template` frontmatter field, or list it under "
                "`[documents] include` (or set `auto_session_for_all_md = true`) in `.tavrin/config.toml` to opt in.");
}

TEST(EnsureDocumentSessionId, KeepsAnIdAndAddsOnlyAMissingOne) {
  TempDir dir;
  dir.mkdir("p/.tavrin");
  // The project names SSH targets for the document; they must not be copied
  // into the file along with the new id.
  dir.write("p/.tavrin/config.toml", "[ssh.docs.\"plan.md\"]\ntargets = [\"host-a\"]\n");
  auto doc = dir.write("p/plan.md", "");

  const std::string with_id = "---\ntavrin_session: keep-me\nunknown:   kept as written\n---\nbody\n";
  auto kept = ensure_document_session_id(doc, with_id);
  ASSERT_TRUE(kept) << kept.error().message();
  EXPECT_EQ(kept->text, with_id);
  EXPECT_EQ(kept->session_id, "keep-me");

  auto made = ensure_document_session_id(doc, "---\nagent: claude\n---\nbody\n");
  ASSERT_TRUE(made) << made.error().message();
  EXPECT_TRUE(is_uuid_v4(made->session_id)) << made->session_id;
  EXPECT_EQ(made->text, "---\ntavrin_session: " + made->session_id + "\nagent: claude\n---\nbody\n");

  auto again = ensure_document_session_id(doc, made->text);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->text, made->text);
  EXPECT_EQ(again->session_id, made->session_id);
}

TEST(EnsureDocumentSessionId, ParseErrorsPassThroughUnwrapped) {
  TempDir dir;
  auto doc = dir.write("plan.md", "");
  auto result = ensure_document_session_id(doc, "---\nno_mcp: yes\n---\n", [] { return std::string("unused"); });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message().find("invalid YAML frontmatter"), std::string::npos);
  EXPECT_FALSE(ensure_document_session_id(doc, "---\nopen", [] { return std::string("unused"); }));
}

}  // namespace
}  // namespace tavrin::frontmatter
