#include "tavrin-document/write_normalization.hpp"

#include <gtest/gtest.h>

#include "tavrin-document-services/document_services.hpp"

namespace tavrin::document {
namespace {

#define GLYPH "\xe2\x9d\xaf"

const DocumentServices kServices = default_document_services();

std::string comp(std::string name, std::string content) {
  return "<!-- agent:" + name + " -->\n" + content + "<!-- /agent:" + name + " -->\n";
}

TEST(ResponseHeadingLines, MissingHeadingAndHasLine) {
  EXPECT_EQ(first_response_heading_missing_from("#### Re: x\n", "", kServices), std::nullopt);
  EXPECT_EQ(first_response_heading_missing_from("  ### Re: a (HEAD)\n### Re: b\n", "### Re: b\n", kServices),
            std::optional<std::string>("### Re: a"));
  EXPECT_EQ(first_response_heading_missing_from("### Re: a\n### Re: b\n", "x\n  ### Re: a (HEAD)\n", kServices),
            std::nullopt);
  EXPECT_FALSE(document_has_line("a\n", "  ", kServices));
  EXPECT_TRUE(document_has_line("x\n  a  \r\n", "a", kServices));
}

TEST(StripComponentContentsExcept, KeepsNamedContents) {
  std::string text = "top\n" + comp("exchange", "q\n") + comp("status", "s\n" + comp("inner", "i\n")) + "end\n";
  EXPECT_EQ(*strip_component_contents_except(text, {"exchange"}, kServices),
            "top\n" + comp("exchange", "q\n") + comp("status", "") + "end\n");
  EXPECT_EQ(*strip_component_contents_except(text, {}, kServices), "top\n" + comp("exchange", "") + comp("status", "") + "end\n");
  EXPECT_EQ(strip_component_contents_except("<!-- agent:x -->", {}, kServices), std::nullopt);
}

TEST(ExchangeContainsLinesOf, Table) {
  auto ex = [](std::string c) { return comp("exchange", c); };
  EXPECT_TRUE(exchange_contains_lines_of(ex("# a\n b\nc\n"), ex("b\n\n# a (HEAD)\n"), kServices));
  EXPECT_FALSE(exchange_contains_lines_of(ex(""), ex("a\n"), kServices));
  EXPECT_TRUE(exchange_contains_lines_of(ex("a\n"), ex("\n"), kServices));
  EXPECT_FALSE(exchange_contains_lines_of("no exchange\n", ex(""), kServices));
  EXPECT_FALSE(exchange_contains_lines_of(ex("a\n"), "<!-- agent:x -->", kServices));
}

TEST(StripQueuePromptBlocks, Table) {
  struct Case {
    std::string input, expected;
    bool removed;
  };
  const Case cases[] = {
      {"> **Queue prompt:**\n> one\n> two\n\nplain\n", "plain\n", true},
      {"a\n  > **Queue prompt:**  \n   > indented\nb\n", "a\nb\n", true},
      {"a\r\nb\r\n", "a\nb\n", false},
      {"a\n> **Queue prompt:**\n> x", "a", true},
      {"> **Queue prompt:**", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_queue_prompt_blocks(c.input), std::make_pair(c.expected, c.removed)) << c.input;
}

TEST(TitleKeys, Table) {
  EXPECT_EQ(title_key("Fix the Parser (part 2)"), "fix the parser part 2");
  EXPECT_EQ(title_key("\xc3\x9c" "bersicht"), "bersicht");
  EXPECT_EQ(response_heading_title_keys("### Re: Plan \xe2\x80\x94 blocked\nx\n#Re: A - b\n####### Re: no\n## Re: !!\n", kServices),
            (std::vector<std::string>{"plan", "a"}));
  int visited = 0;
  for_each_response_heading_title_key("# Re: a\n# Re: b\n", kServices, [&](const std::string&) { return ++visited < 1; });
  EXPECT_EQ(visited, 1);
}

TEST(PromptLinesAndFences, Table) {
  EXPECT_EQ(strip_prompt_glyph("  " GLYPH "  fix it "), "fix it");
  EXPECT_EQ(meaningful_lines("a\n\n <!-- agent:boundary:1 -->\n  b (HEAD)\n", kServices), (std::vector<std::string>{"a", "b (HEAD)"}));
  EXPECT_EQ(first_text_prompt_lines({"\n " GLYPH " \n", GLYPH " one\n\ntwo\n", "three"}),
            (std::optional<std::vector<std::string>>{{"one", "two"}}));
  EXPECT_EQ(first_text_prompt_lines({"", " "}), std::nullopt);
  EXPECT_EQ(count_fence_lines("```rust\nx\n```\n````\n~~~ \n  ```\n"), 4u);
  ComponentSpan span{"x", 0, 2, 4, 6};
  EXPECT_EQ(replace_component_content(span, "ab12cd", "ZZZ"), std::optional<std::string>("abZZZcd"));
  EXPECT_EQ(replace_component_content({"x", 0, 1, 3, 3}, "\xc3\xa9x", "y"), std::nullopt);
  EXPECT_EQ(replace_component_content({"x", 0, 2, 9, 9}, "abc", "y"), std::nullopt);
}

}  // namespace
}  // namespace tavrin::document
