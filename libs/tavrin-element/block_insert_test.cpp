#include "tavrin-element/block_insert.hpp"

#include <gtest/gtest.h>

namespace tavrin::element {
namespace {

Component first(std::string_view text, std::string_view name) {
  auto parsed = parse_components(text);
  EXPECT_TRUE(parsed);
  return *find_component(*parsed, name);
}

TEST(NormalizeBlockText, DropsTransientMarks) {
  EXPECT_EQ(normalize_block_text("\r\n\u276F Ask it\r\n### Re: Ask (HEAD) (HEAD)\n<!-- agent:boundary:1234 -->\n"
                                 "  \u276F   glued\nplain (HEAD)\n\n"),
            "Ask it\n### Re: Ask\n  glued\nplain (HEAD)");
  EXPECT_EQ(strip_prompt_glyph_prefix("  \u276F x"), "x");
  EXPECT_EQ(strip_prompt_glyph_prefix("\u276F\u00A0 x"), "x");
  EXPECT_EQ(strip_prompt_glyph_prefix("  plain"), "  plain");
}

TEST(BlockAlreadyPresent, Table) {
  struct Case {
    const char* content;
    const char* block;
    bool present;
  };
  std::vector<Case> cases = {
      {"### Re: A\n\nDone.\n", "### Re: A\n\nDone.", true},
      {"Ask\n### Re: A\n\nDone.\n", "\u276F Ask\n### Re: A (HEAD)\n\nDone.\n", true},
      {"### Re: A — more\n\nDone. See log.\n", "### Re: A\n\nDone.", true},
      {"look here\n", "ok", false},
      {"okay then\n", "ok", false},
      {"ok, then\n", "ok", true},
      {"x\n", "   \n", false},
      {"one\n", "one\ntwo", false},
      {"### Re: A\n\nDone.\n", "### Re: B\n\nDone.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(block_already_present(c.content, c.block), c.present) << c.block;
}

TEST(AppendBlock, ExchangeGetsAnEmptyLineBeforeAResponse) {
  std::string text = "<!-- agent:exchange -->\nQuestion\n\n<!-- /agent:exchange -->\n";
  auto once = append_block_to_component(first(text, "exchange"), text, "### Re: Question\n\nAnswer.\n\n");
  EXPECT_EQ(once, "<!-- agent:exchange -->\nQuestion\n\n### Re: Question\n\nAnswer.\n<!-- /agent:exchange -->\n");
  auto twice = append_block_to_component(first(once, "exchange"), once, "### Re: Question\n\nAnswer.\n\n");
  EXPECT_EQ(twice, once);
}

TEST(AppendBlock, OtherComponentsGetNoExtraLine) {
  std::string text = "<!-- agent:notes -->\nA\n<!-- /agent:notes -->\n";
  EXPECT_EQ(append_block_to_component(first(text, "notes"), text, "### Re: B"),
            "<!-- agent:notes -->\nA\n### Re: B\n<!-- /agent:notes -->\n");
}

TEST(InsertBeforeBoundary, WritesAboveTheMarker) {
  std::string text =
      "<!-- agent:exchange -->\n\u276F Ask\n<!-- agent:boundary:ab12 -->\nlater\n<!-- /agent:exchange -->\n";
  auto out = insert_block_before_boundary(first(text, "exchange"), text, "### Re: Ask\n\nDone.\n", "ab12");
  EXPECT_EQ(out,
            "<!-- agent:exchange -->\n\u276F Ask\n\n### Re: Ask\n\nDone.\n<!-- agent:boundary:ab12 -->\nlater\n"
            "<!-- /agent:exchange -->\n");
  EXPECT_EQ(insert_block_before_boundary(first(out, "exchange"), out, "### Re: Ask\n\nDone.\n", "ab12"), out);
}

TEST(InsertBeforeBoundary, MarkerOnlyInCodeMeansAppend) {
  std::string text =
      "<!-- agent:exchange -->\nQ\n```\n<!-- agent:boundary:ab12 -->\n```\n<!-- /agent:exchange -->\n";
  auto out = insert_block_before_boundary(first(text, "exchange"), text, "### Re: Q", "ab12");
  EXPECT_EQ(out,
            "<!-- agent:exchange -->\nQ\n```\n<!-- agent:boundary:ab12 -->\n```\n\n### Re: Q\n"
            "<!-- /agent:exchange -->\n");
}

TEST(InsertBeforeBoundary, MarkerSharingItsLineIsRewritten) {
  std::string text = "<!-- agent:log -->\nA\ntext <!-- agent:boundary:ab12 -->\n<!-- /agent:log -->\n";
  auto out = insert_block_before_boundary(first(text, "log"), text, "B", "ab12");
  EXPECT_EQ(out, "<!-- agent:log -->\nA\nB\n<!-- agent:boundary:ab12 -->\n<!-- /agent:log -->\n");
}

}  // namespace
}  // namespace tavrin::element
