#include "tavrin-element/exchange_compare.hpp"

#include <gtest/gtest.h>

namespace tavrin::element {
namespace {

const std::string G = "\u276F ";

std::string doc(std::string_view content) {
  return "<!-- agent:exchange -->\n" + std::string(content) + "<!-- /agent:exchange -->\n";
}

TEST(ExchangeChangedIgnoringBoundaries, Table) {
  EXPECT_FALSE(exchange_changed_ignoring_boundaries(doc("a\n<!-- agent:boundary:1 -->\nb\n"),
                                                    doc("a\nb\n<!-- agent:boundary:1 -->\n")));
  EXPECT_FALSE(exchange_changed_ignoring_boundaries(doc("a\r\nb\n"), doc("a\nb")));
  EXPECT_FALSE(exchange_changed_ignoring_boundaries(std::nullopt, doc("a\n")));
  EXPECT_TRUE(exchange_changed_ignoring_boundaries(doc("a\n"), doc("b\n")));
  EXPECT_EQ(strip_boundary_lines("a\n <!-- agent:boundary:1 -->\nb\n"), "a\nb");
}

TEST(PromptDuplication, Table) {
  EXPECT_TRUE(existing_prompt_duplicated(doc("a\n"), doc("a\na\n")));
  EXPECT_FALSE(existing_prompt_duplicated(doc("a\n"), doc("a\nb\n")));
  EXPECT_FALSE(existing_prompt_duplicated(doc("a\na\n"), doc("a\n")));
  EXPECT_EQ(count_new_prompt_occurrences(doc("a\na\nb\n"), doc("a\nb\nb\nc\n")), 2u);
  EXPECT_EQ(count_new_prompt_occurrences("no exchange", doc("a\nb\n")), 0u);
  EXPECT_EQ(count_duplicate_prompt_lines(doc(G + "x\nx\nx \ny\n\n")), 2u);
  EXPECT_EQ(count_duplicate_prompt_lines("x\nx\n"), 1u);
}

TEST(GlyphChanges, Table) {
  EXPECT_EQ(lines_given_prompt_glyph(doc("a\nb\n"), doc(G + "a\nb\n")), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(lines_given_prompt_glyph(doc("a\nb\n"), doc("new\n" + G + "a\nb\n")).empty());
  EXPECT_EQ(prompts_that_lost_glyph(doc(G + "fix\n" + G + "fix\n" + G + "test\n"),
                                    doc("fix\n" + G + "fix\n" + G + "test\n")),
            (std::vector<std::string>{"fix"}));
  EXPECT_TRUE(prompts_that_lost_glyph(doc("plain\n"), doc("plain\nmore\n")).empty());
}

}  // namespace
}  // namespace tavrin::element
