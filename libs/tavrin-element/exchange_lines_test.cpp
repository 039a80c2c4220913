#include "tavrin-element/exchange_lines.hpp"

#include <gtest/gtest.h>

namespace tavrin::element {
namespace {

TEST(ExchangeLookup, FirstExchangeAndUnparsableText) {
  std::string text = "<!-- agent:exchange -->\r\n  a  \n<!-- /agent:exchange -->\n<!-- agent:exchange -->\nb\n"
                     "<!-- /agent:exchange -->\n";
  EXPECT_EQ(exchange_content(text), "\r\n  a  \n");
  EXPECT_EQ(exchange_content_trimmed_len(text), 1u);
  EXPECT_EQ(clear_exchange_body(text), "<!-- agent:exchange -->\n<!-- /agent:exchange -->\n<!-- agent:exchange -->\nb\n"
                                       "<!-- /agent:exchange -->\n");
  std::string broken = "<!-- agent:exchange -->\nx\n<!-- /agent:exchange -->\n<!-- agent:queue -->\n";
  EXPECT_EQ(exchange_content(broken), std::nullopt);
  EXPECT_EQ(exchange_content_trimmed_len(broken), 0u);
  EXPECT_EQ(clear_exchange_body(broken), broken);
}

TEST(IsResponseHeadingLine, Table) {
  std::vector<std::pair<std::string, bool>> cases = {
      {"### Re:", true},           {"\u276F ### Re: fix", true}, {"\u276F\u276F ### Re: fix", false},
      {"\u276F \u276F ### Re: fix", false}, {"## Assistant", true}, {"## Assistant ", false},
      {"## Assistant notes", false}, {"###### Re: x", true},     {"####### Re: x", false},
      {"## User", false},          {"# Re:", false},             {"## Re:", false},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(is_response_heading_line(line), expected) << line;
}

TEST(NormalizePromptLine, Table) {
  std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"   \u276F  fix the tests  ", "fix the tests"},
      {"\u276Ffix", "fix"},
      {"\u276F", ""},
      {"# Title", std::nullopt},
      {"###### x", std::nullopt},
      {"<!-- note -->", std::nullopt},
      {"####### x", "####### x"},
      {"#tag", "#tag"},
      {"## Assistant said", std::nullopt},
      {"## Users", std::nullopt},
      {"   ", std::nullopt},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(normalize_prompt_line(line), expected) << line;
}

TEST(FenceLines, Table) {
  EXPECT_TRUE(is_fence_line("```sh"));
  EXPECT_TRUE(is_fence_line("~~~~"));
  EXPECT_FALSE(is_fence_line("``"));
  EXPECT_FALSE(is_fence_line("  ```"));
  EXPECT_FALSE(is_fence_line("`~~"));
  EXPECT_EQ(fence_opener("````md"), (FenceOpener{'`', 4}));
}

TEST(KnownPrompts, SetAndMembership) {
  PromptCounts known{{"fix it", 1}};
  EXPECT_TRUE(is_known_prompt_line("fix it  ", known));
  EXPECT_TRUE(is_known_prompt_line("\u276F fix it", known));
  EXPECT_FALSE(is_known_prompt_line("\u276Ffix it", known));
  EXPECT_FALSE(is_known_prompt_line("  fix it", known));
  EXPECT_FALSE(is_known_prompt_line("fix it", PromptCounts{}));
  EXPECT_EQ(trimmed_line_set({"a ", "a", "", "  "}), (PromptCounts{{"a", 2}}));
  EXPECT_EQ(count_glyph_lines("\u276F a\n  \u276F b\n\u276Fc"), 2u);
}

TEST(ExchangeTextBeforeBoundary, CutsAtTheLastMarkerLine) {
  EXPECT_EQ(exchange_text_before_boundary("a\r\n <!-- agent:boundary:1 -->\nb\n<!-- agent:boundary:2 -->\nc"),
            "a\r\n <!-- agent:boundary:1 -->\nb\n");
  EXPECT_EQ(exchange_text_before_boundary("a\nb"), "a\nb");
}

TEST(ClassifyExchangeLines, RawRoundTripAndPrompts) {
  std::string text =
      "\u276F fix the tests\r\nfix the tests\n  fix the tests  \n### Re: topic\nrun the tests\n"
      "\u276F please run lint\n```\n\u276F hidden\n~~~~\n- item\n\u276F 1. step\nlast";
  auto lines = classify_exchange_lines(text);
  std::string joined;
  for (const auto& l : lines) joined += l.raw;
  EXPECT_EQ(joined, text);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0].prompt, "fix the tests");
  EXPECT_TRUE(lines[0].has_glyph);
  EXPECT_EQ(lines[1].prompt, "fix the tests");
  EXPECT_FALSE(lines[1].has_glyph);
  EXPECT_EQ(lines[2].prompt, "fix the tests");
  EXPECT_EQ(lines[3].prompt, std::nullopt);  // heading
  EXPECT_EQ(lines[4].prompt, std::nullopt);  // unmarked line inside the response
  EXPECT_EQ(lines[5].prompt, "please run lint");
  EXPECT_EQ(lines[7].prompt, std::nullopt);  // fenced
  EXPECT_EQ(lines[9].prompt, "- item");      // tildes closed the fence
  EXPECT_EQ(lines[10].prompt, "1. step");
  EXPECT_EQ(lines[11].prompt, "last");
}

TEST(ClassifyExchangeLines, KnownPromptAfterAGlyphHeadingIsNotMarked) {
  PromptCounts known{{"run the deploy", 1}};
  auto lines = classify_exchange_lines("\u276F ### Re: topic\nrun the deploy\n", &known);
  EXPECT_EQ(lines[1].prompt, std::nullopt);
  auto plain = classify_exchange_lines("### Re: topic\nrun the deploy\n", &known);
  EXPECT_EQ(plain[1].prompt, "run the deploy");
}

TEST(ExchangePromptLines, SkipsListsAndStopsAtTheBoundary) {
  auto lines = exchange_prompt_lines(
      "ask one\n- item\n\u276F 1. step\n```\ncode line\n```\n### Re: x\nDone.\n\u276F run the tests\n"
      "<!-- agent:boundary:1 -->\nafter\n");
  EXPECT_EQ(lines, (std::vector<std::string_view>{"ask one", "```", "code line", "```", "\u276F run the tests"}));
}

TEST(CountPromptTexts, EveryLineStateless) {
  EXPECT_EQ(count_prompt_texts("a\n### Re: x\na\n\u276F b\n<!-- c -->\n"), (PromptCounts{{"a", 2}, {"b", 1}}));
}

}  // namespace
}  // namespace tavrin::element
