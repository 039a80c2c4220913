#include "tavrin-prompt-lines/prompt_lines.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavrin::prompt_lines {
namespace {

using Opt = std::optional<std::string>;
const Opt none = std::nullopt;

struct TextCase {
  std::string line;
  Opt expected;
};

TEST(PromptRequest, IsRequestVerdicts) {
  struct Case {
    std::string line;
    bool request;
  };
  const Case cases[] = {
      {"❯ run the tests", true},
      {"❯ - first item", false},  // a list item after the glyph is judged by its text
      {"❯", true},
      {"- [ ] [#ab12] please run tests", true},
      {"Could you please rerun the benchmarks.", true},
      {"The build is green", false},
      {"Is the build green?", true},
      {"ok!", true},
      {"LGTM", true},
      {"continue.", true},
      {"ok then", false},
      {"/compact", true},
      {"/goal fix the build", true},
      {"/Compact", false},
      {"/ compact", false},
      {"/usr/bin", false},
      {"<!-- agent:queue -->", false},
      {"```python", false},
      {"~~~done", false},
      {"### Re: fix it?", false},
      {"**Plan:** run tests", false},
      {"**Plan**: run tests", false},
      {"Verification: run tests", false},
      {"- [/release] ship it", false},  // "ship" is no action verb
      {"- [/release] fix it", true},
      {"do #ab12", true},
      {"Do [#ab12] now", true},
      {"fix this quickly", true},
      {"we should build and install it", true},
      {"rebuild and install", false},
      {"please commit + push", true},
      {"Kindly could you please implement the parser", true},
      {"   ", false},
      {"", false},
      {"\u3000fix the parser\u00A0", true},
      {"fix\u00A0the parser", true},  // a no-break space separates words
      {"fixes the parser", false},
  };
  for (const auto& c : cases) EXPECT_EQ(prompt_line_is_request(c.line), c.request) << c.line;
}

TEST(PromptRequest, RequestCore) {
  const TextCase cases[] = {
      {"- [ ] [#ab12] please run tests", "run tests"},
      {"Could you please rerun the benchmarks.", "rerun the benchmarks"},
      {"- [/release] ship it", "ship it"},
      {"- [/re lease] ship it", "[/re lease] ship it"},
      {"Please fix it!!]", "fix it!!]"},
      {"[#a_b] fix", "[#a_b] fix"},  // "_" is not allowed in an item id
      {"[x] [#ab-12] ❯❯ PLEASE KINDLY pls do it", "do it"},
      {"please", "please"},  // a prefix needs its trailing space
      {"please !!!", none},
      {"", none},
      {"- ", none},
      {"❯ ❯ fix", "❯ fix"},  // glyphs separated by a space: only the first run goes
  };
  for (const auto& c : cases) EXPECT_EQ(prompt_request_core(c.line), c.expected) << c.line;
}

TEST(PromptRequest, RequestText) {
  const TextCase cases[] = {
      {"  ❯❯ run the tests  ", "run the tests"},
      {"❯", ""},
      {"The build is green", none},
      {"- [ ] [#ab12] please run tests", "- [ ] [#ab12] please run tests"},
  };
  for (const auto& c : cases) EXPECT_EQ(prompt_line_request_text(c.line), c.expected) << c.line;
}

TEST(PromptRequest, ListMarker) {
  const TextCase cases[] = {
      {"- item", "item"},        {"* item ", "item"},      {"+ item", "item"},
      {"12. item", "item"},      {"3) item", "item"},      {"❯ - item", "item"},
      {"❯- item", "item"},       {"  ❯  1. item", "item"}, {"- ", none},
      {"-item", none},           {"1.item", none},         {"12", none},
      {"1. ", none},             {"a. item", none},        {"plain", none},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_prompt_line_marker(c.line), c.expected) << c.line;
}

TEST(PromptRequest, SlashCommand) {
  const TextCase cases[] = {
      {" /compact ", "/compact"},
      {"/goal fix the build", "/goal fix the build"},
      {"/a-b:c_1", "/a-b:c_1"},
      {"/Compact", none},
      {"/ compact", none},
      {"/usr/bin", none},
      {"/", none},
      {"/1st", none},
      {"x/compact", none},
  };
  for (const auto& c : cases) EXPECT_EQ(prompt_line_slash_command(c.line), c.expected) << c.line;
}

TEST(PromptRequest, Imperative) {
  struct Case {
    std::string text;
    bool imperative;
  };
  const Case cases[] = {
      {"OK!", true},          {"approved]", true},      {"ok then", false},
      {"do #1", true},        {"do #", true},           {"do [#x", true},
      {"fix #3", true},       {"fix this", true},       {"fix thi", true},  // "fix" is a verb
      {"then run tests", true}, {"rerun tests", true},  {"x-run tests", false},
      {"Update the docs", true}, {"updates", false},    {"", false},
      {"  \u3000", false},
  };
  for (const auto& c : cases) EXPECT_EQ(prompt_text_is_imperative(c.text), c.imperative) << c.text;
  EXPECT_TRUE(prompt_text_starts_with_action_verb("  write it"));
  EXPECT_FALSE(prompt_text_starts_with_action_verb("Write it"));  // callers lowercase first
  EXPECT_FALSE(prompt_text_starts_with_action_verb(""));
}

TEST(PromptRequest, ResponseHeading) {
  struct Case {
    std::string line;
    bool heading;
  };
  const Case cases[] = {
      {"Plan:", true},
      {"**Plan:** do it", true},
      {"**Plan**: do it", true},
      {"***What changed:***", true},
      {"_Backlog_ : none", false},  // the label needs its colon right after it
      {"_Backlog_: none", true},
      {"❯ - **Follow-up:** later", true},
      {"2) Commit / push: done", true},
      {"**Plan** do it", false},
      {"** **: x", false},  // empty inner text
      {"Verification steps", false},
      {"plan:", false},
      {"", false},
      {"*Plan*", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(prompt_line_is_response_heading(c.line), c.heading) << c.line;
}

TEST(PromptLines, ResponseProse) {
  struct Case {
    std::string line;
    bool prose;
  };
  const Case cases[] = {
      {"I updated the parser", true},
      {"No code files changed", true},
      {"i updated", false},
      {"`#ab12` is done", true},
      {"- ", true},
      {"Verification steps", true},
      {"**Plan:** run tests", true},
      {"- an item", true},
      {"- fix the build", false},  // a request, not prose
      {"run tests", false},
      {"x", false},
      {"", false},
      {"Confirmed the fix", true},
      {"the logs look fine", false},
  };
  for (const auto& c : cases) EXPECT_EQ(prompt_line_is_response_prose(c.line), c.prose) << c.line;
}

TEST(PromptLines, PromptSignal) {
  struct Case {
    std::string line;
    bool signal;
  };
  const Case cases[] = {
      {"❯ anything", true},   {"Does it build?", true}, {"commit the fix", true},
      {"commit", false},      {"Continue", true},       {"go", true},
      {"/compact", true},     {"do [#ab]", true},       {"I fixed it?", true},  // a question is a request, never prose
      {"I fixed it", false},
      {"the logs look fine", false},
  };
  for (const auto& c : cases) EXPECT_EQ(prompt_line_has_prompt_signal(c.line), c.signal) << c.line;
}

TEST(PromptLines, UserPrompt) {
  struct Case {
    std::string line;
    bool open;
    bool prompt;
  };
  const Case cases[] = {
      {"fix the parser", true, true},
      {"fix the parser", false, false},  // no signal word, no polite form
      {"Plan: fix the parser", true, false},
      {"Plan: fix the parser", false, false},
      {"please look at the logs", false, true},
      {"the logs look fine", false, false},
      {"the logs look fine", true, true},
      {"❯ run it", false, true},
      {"❯ ", true, false},
      {"", true, false},
      {"we need you to look", false, false},
      {"need you to look", false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(prompt_line_is_user_prompt(c.line, c.open), c.prompt) << c.line << " open=" << c.open;
}

TEST(PromptLines, Actionable) {
  struct Case {
    std::string line;
    bool request;
    bool actionable;
  };
  const Case cases[] = {
      {"> please run tests", true, false},
      {"go", true, true},
      {"Continue", true, true},
      {"go", false, false},
      {"❯ anything at all", true, true},
      {"❯ - an item", true, false},
      {"please look", true, true},
      {"run ", true, true},  // not trimmed at its end
      {"run", true, false},
      {"/compact", true, true},
      {"fix #12", true, true},
      {"Is it green?", true, false},
      {"I updated the docs", true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(prompt_line_is_actionable(c.line, c.request), c.actionable) << c.line;
}

TEST(PromptLines, PoliteRequest) {
  EXPECT_TRUE(prompt_text_is_polite_request("Please go"));
  EXPECT_TRUE(prompt_text_is_polite_request("then please do"));
  EXPECT_TRUE(prompt_text_is_polite_request("Could You check"));
  EXPECT_FALSE(prompt_text_is_polite_request(" please"));
  EXPECT_FALSE(prompt_text_is_polite_request("pleased to"));
  EXPECT_FALSE(prompt_text_is_polite_request("can you"));
}

TEST(PromptLines, ItemIdChars) {
  EXPECT_TRUE(item_id_chars_valid("ab-12"));
  EXPECT_FALSE(item_id_chars_valid(""));
  EXPECT_FALSE(item_id_chars_valid("a_b"));
  EXPECT_FALSE(item_id_chars_valid("a.b"));
  EXPECT_FALSE(item_id_chars_valid("é"));
}

}  // namespace
}  // namespace tavrin::prompt_lines
