#include "tavrin-frontmatter/frontmatter_patch.hpp"

#include <gtest/gtest.h>

#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::frontmatter {
namespace {

Frontmatter patched(std::string_view doc, std::string_view patch, std::vector<std::string>* notices = nullptr) {
  auto r = apply_frontmatter_patch(doc, patch);
  EXPECT_TRUE(r.has_value());
  if (!r) return {};
  if (notices) *notices = r->notices;
  auto back = parse_document_frontmatter(r->text);
  EXPECT_TRUE(back.has_value()) << r->text;
  return back ? back->frontmatter : Frontmatter{};
}

const char* kDoc = "---\nmodel: sonnet\nagent: claude\nauto_done: true\nrequired_ssh_targets:\n- h1\nqueue_active: true\n"
                   "tavrin_write: merge\nlinks:\n- a.md\n---\nbody\n";

TEST(FrontmatterPatch, TextFields) {
  Frontmatter fm = patched(kDoc, "model: opus\n");
  EXPECT_EQ(fm.model, "opus");
  EXPECT_EQ(fm.agent, "claude");
  EXPECT_FALSE(patched(kDoc, "model: null\n").model);
  EXPECT_FALSE(patched(kDoc, "model: 5\n").model);
  EXPECT_EQ(patched(kDoc, "model: !!str 5\n").model, "5");
  EXPECT_EQ(patched(kDoc, "mode: a\ntavrin_mode: b\n").tavrin_mode, "b");
  EXPECT_EQ(patched(kDoc, "tavrin_security_review: ' spaced '\n").tavrin_security_review, " spaced ");
}

TEST(FrontmatterPatch, QueueWordAndFlags) {
  // queue_active is never written: the rendered queue line shows its effect.
  struct Case {
    std::string patch;
    std::string queue_line;  // empty: no queue line
  };
  const Case cases[] = {
      {"queue: START\n", "queue: START\n"},
      {"queue: later\n", "queue: later\n"},
      {"queue: 1\n", "queue: start\n"},  // removed; queue_active true still renders as start
      {"queue_active: 'true'\n", ""},     // not a boolean: removed
      {"queue_active: false\n", "queue: stop\n"},
  };
  for (const auto& c : cases) {
    auto r = apply_frontmatter_patch(kDoc, c.patch);
    ASSERT_TRUE(r);
    if (c.queue_line.empty()) {
      EXPECT_EQ(r->text.find("queue"), std::string::npos) << c.patch << r->text;
    } else {
      EXPECT_NE(r->text.find("\n" + c.queue_line), std::string::npos) << c.patch << r->text;
    }
    EXPECT_EQ(r->text.find("queue_active"), std::string::npos);
  }
  EXPECT_EQ(patched("---\nqueue: go\n---\n", "queue: stop\n").queue_active, false);
}

TEST(FrontmatterPatch, WordsListsAndPresets) {
  EXPECT_EQ(patched(kDoc, "tavrin_write: CRDT\n").tavrin_write, TavrinWrite::Merge);
  EXPECT_EQ(patched(kDoc, "tavrin_write: \"cr\\x64t\"\n").tavrin_write, TavrinWrite::Crdt);
  EXPECT_EQ(patched(kDoc, "tavrin_format: append\n").tavrin_format, TavrinFormat::Inline);
  EXPECT_EQ(patched(kDoc, "free_text_execution: goal\n").tavrin_free_text_execution, FreeTextExecutionMode::Goal);
  EXPECT_EQ(patched(kDoc, "tavrin_collaboration: 5\n").tavrin_collaboration, std::nullopt);
  Frontmatter presets = patched(kDoc, "prompt_presets:\n  review: check\n");
  EXPECT_EQ(*presets.prompt_presets.find("review"), "check");
  EXPECT_TRUE(patched("---\nprompt_presets:\n  a: b\n---\n", "prompt_presets: ~\n").prompt_presets.empty());
  EXPECT_FALSE(patched("---\nprompt_presets:\n  a: b\n---\n", "prompt_presets:\n  a: [x]\n").prompt_presets.empty());
}

TEST(FrontmatterPatch, UnknownAndProtectedKeysAreReportedAndSkipped) {
  std::vector<std::string> notices;
  Frontmatter fm = patched(kDoc, "links: [b.md]\n5: x\nagent: codex\nauto_done: false\nclaude_args: --yolo\n"
                                 "required_ssh_targets: [evil]\npending_done_guard: off\nsession: other\n",
                           &notices);
  EXPECT_EQ(fm.links, std::vector<std::string>{"a.md"});
  EXPECT_EQ(fm.agent, "codex");
  EXPECT_EQ(fm.auto_done, true);
  EXPECT_FALSE(fm.claude_args);
  EXPECT_EQ(fm.required_ssh_targets, std::vector<std::string>{"h1"});
  EXPECT_FALSE(fm.pending_done_guard);
  EXPECT_FALSE(fm.tavrin_session);
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "[frontmatter] ignoring unknown patch field: links",
                         "[frontmatter] ignoring unknown patch field: ",
                         "[frontmatter] refusing patch field that changes agent permissions or guards: auto_done",
                         "[frontmatter] refusing patch field that changes agent permissions or guards: claude_args",
                         "[frontmatter] refusing patch field that changes agent permissions or guards: required_ssh_targets",
                         "[frontmatter] refusing patch field that changes agent permissions or guards: pending_done_guard",
                         "[frontmatter] refusing patch field that changes agent permissions or guards: session",
                     }));
}

TEST(FrontmatterPatch, BadPatchesChangeNothingAndBadDocumentsFail) {
  for (std::string patch : {"[unclosed", "", "- a\n", "a: 1\n---\nb: 2\n"}) {
    auto r = apply_frontmatter_patch(kDoc, patch);
    ASSERT_TRUE(r) << patch;
    EXPECT_TRUE(r->notices.empty());
    EXPECT_EQ(r->text, apply_frontmatter_patch(kDoc, "{}")->text);
    EXPECT_NE(r->text.find("model: sonnet\n"), std::string::npos);
  }
  EXPECT_FALSE(apply_frontmatter_patch("---\nno_mcp: maybe\n---\n", "agent: x\n").has_value());
  auto fresh = apply_frontmatter_patch("just a body\n", "agent: x\n");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->text, "---\nagent: x\n---\njust a body\n");
}

}  // namespace
}  // namespace tavrin::frontmatter
