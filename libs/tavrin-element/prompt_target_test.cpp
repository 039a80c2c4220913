#include "tavrin-element/prompt_target.hpp"

#include <gtest/gtest.h>

namespace tavrin::element {
namespace {

std::filesystem::path lexical(const std::filesystem::path& p) { return p.lexically_normal(); }

TEST(PromptTextForDocument, Table) {
  const std::filesystem::path doc = "docs/plan.md";
  struct Case {
    std::string prompt;
    std::optional<std::string> expected;
  };
  std::vector<Case> cases = {
      {"\n  \n", std::nullopt},
      {"\n Please refactor the parser \n\n", "Please refactor the parser"},
      {"/tavrin plan.md tighten the intro\nand fix typos", "tighten the intro\nand fix typos"},
      {"/tavrin other.md tighten the intro", std::nullopt},
      {"/tavrin plan.md", std::nullopt},
      {"tavrin ./plan.md\nonly the body", "only the body"},
      {"/tavrin compact plan.md", std::nullopt},
      {"/tavrin claim plan.md", std::nullopt},
      {"first line asks\n/tavrin claim plan.md", "first line asks\n/tavrin claim plan.md"},
  };
  for (const auto& c : cases) EXPECT_EQ(prompt_text_for_document(doc, c.prompt, lexical), c.expected) << c.prompt;
}

TEST(PromptCommandWords, Forms) {
  using K = PromptCommand::Kind;
  EXPECT_EQ(prompt_command_words({"/tavrin"}), std::nullopt);
  EXPECT_EQ(prompt_command_words({"run", "x"}), std::nullopt);
  EXPECT_EQ(prompt_command_words({"tavrin", "compact", "exchange", "a.md"}), (PromptCommand{K::CompactExchange, "a.md"}));
  EXPECT_EQ(prompt_command_words({"tavrin", "compact", "a.md"}), (PromptCommand{K::Compact, "a.md"}));
  EXPECT_EQ(prompt_command_words({"tavrin", "compact"}), (PromptCommand{K::Plain, "compact"}));
  EXPECT_EQ(prompt_command_words({"tavrin", "a.md", "words"}), (PromptCommand{K::Plain, "a.md"}));
}

}  // namespace
}  // namespace tavrin::element
