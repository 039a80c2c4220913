#include "tavrin-diff/prompt_text_lines.hpp"

#include <gtest/gtest.h>

namespace tavrin::diff {
namespace {

TEST(ExtractPromptLinesAfterHeading, Table) {
  struct Case {
    std::string text;
    std::vector<PromptLine> lines;
  };
  const Case cases[] = {
      {"first line\n\n- item\n<!-- c -->\n  second  \n", {{"first line", false}, {"  second  ", false}}},
      {"## Assistant\nI fixed the parser.\nrun the tests\nand then more\n", {{"run the tests", false}, {"and then more", false}}},
      {"\u276F fix it\n\u276F - item\n1) numbered\n", {{"\u276F fix it", true}}},
      {"```\nin fence\n````\nout\n~~~\nstill\n```\n", {{"out", false}}},
  };
  for (const auto& c : cases) EXPECT_EQ(extract_prompt_lines_after_heading(c.text), c.lines) << c.text;
}

TEST(SplitPromptTasks, Table) {
  struct Case {
    std::string text;
    std::vector<std::string> tasks;
  };
  const Case cases[] = {
      {"- one\n* two\n3. three\nparagraph\n", {"one", "two", "three"}},
      {"first para\nline two\n---\nsecond para\n", {"first para\nline two", "second para"}},
      {"3.5 is no item\n3.\n-\n#TAVRIN-BUG\n/cmd x\n> quoted\n", {"3.5 is no item\n3.\n-"}},
      {"```\n- fenced\n``` x\n- still fenced\n```\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_prompt_tasks(c.text), c.tasks) << c.text;
}

TEST(PromptCommandWords, Table) {
  using Kind = PromptCommand::Kind;
  struct Case {
    std::vector<std::string_view> words;
    std::optional<PromptCommand> command;
  };
  const Case cases[] = {
      {{"/tavrin"}, std::nullopt},
      {{"run", "plan.md"}, std::nullopt},
      {{"/tavrin", "plan.md"}, PromptCommand{Kind::Plain, "plan.md", 2}},
      {{"tavrin", "plan.md", "tighten", "it"}, PromptCommand{Kind::Plain, "plan.md", 2}},
      {{"/tavrin", "claim", "a.md"}, PromptCommand{Kind::Claim, "a.md", 3}},
      {{"/tavrin", "compact", "exchange", "a.md"}, PromptCommand{Kind::CompactExchange, "a.md", 4}},
      {{"/tavrin", "compact", "exchange"}, PromptCommand{Kind::Compact, "exchange", 3}},
      {{"/tavrin", "compact"}, PromptCommand{Kind::Plain, "compact", 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(prompt_command_words(c.words), c.command);
}

TEST(PromptCarriesBugTag, Table) {
  EXPECT_TRUE(prompt_carries_bug_tag({"x", "this is broken #tavrin-bug"}));
  EXPECT_TRUE(prompt_carries_bug_tag({"#tavrin-bug: parser"}));
  EXPECT_FALSE(prompt_carries_bug_tag({"#tavrin-bugs", "##tavrin-bug", "#TAVRIN-BUG"}));
  EXPECT_FALSE(prompt_carries_bug_tag({}));
}

TEST(DetectBuildTestRequests, AddedDirectCommandsOutsideFencesAndQuotes) {
  auto found = detect_build_test_requests(
      "--- snapshot\n+++ document\n@@ -1 +1,6 @@\n+please run tests.\n+> run tests\n+```\n+run benchmarks\n+```\n"
      " run the build\n+how are you\n");
  EXPECT_EQ(found, std::vector<std::string>{"please run tests."});
}

}  // namespace
}  // namespace tavrin::diff
