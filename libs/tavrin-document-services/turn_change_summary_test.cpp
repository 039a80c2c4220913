#include "tavrin-document-services/turn_change_summary.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tavrin-document/write_normalization.hpp"

namespace tavrin::document {
namespace {

using diff::ClassifiedBlock;
using diff::PromptChangeKind;

std::string exchange(std::string_view inner) {
  return "# Doc\n\n<!-- agent:exchange -->\n" + std::string(inner) + "<!-- /agent:exchange -->\n";
}

TEST(TurnChangeSummary, NothingButCommentsOrBoundariesMovedGivesNothing) {
  const std::string before = exchange("hello\n<!-- agent:boundary:aa -->\n<!-- note one -->\n");
  const std::string after = exchange("<!-- agent:boundary:bb -->\nhello\n<!-- note two -->\n");
  EXPECT_TRUE(render_turn_change_summary(before, after).empty());
  EXPECT_TRUE(render_turn_change_summary(before, before).empty());
}

TEST(TurnChangeSummary, AnAddedGlyphPromptIsListedOnce) {
  const std::string before = exchange("hello\n");
  const std::string after = exchange("hello\n\u276F fix the lexer\n");
  const auto changes = render_turn_change_summary(before, after);
  const auto targets = std::count_if(changes.begin(), changes.end(), [](const ClassifiedBlock& change) {
    return change.kind == PromptChangeKind::PromptTarget && strip_prompt_glyph(change.text) == "fix the lexer";
  });
  EXPECT_EQ(targets, 1);
  for (const auto& change : changes)
    EXPECT_TRUE(change.kind == PromptChangeKind::PromptTarget || change.kind == PromptChangeKind::ContentEdit);
}

TEST(TurnChangeSummary, PlainEditsAreContentEditsWithoutPromptTargets) {
  const std::string before = "# Doc\n\nThe parser reads tokens.\n";
  const std::string after = "# Doc\n\nThe parser reads tokens and spans.\n";
  const auto changes = render_turn_change_summary(before, after);
  ASSERT_FALSE(changes.empty());
  for (const auto& change : changes) EXPECT_NE(change.kind, PromptChangeKind::PromptTarget) << change.text;
}

}  // namespace
}  // namespace tavrin::document
