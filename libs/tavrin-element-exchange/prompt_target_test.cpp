#include "tavrin-element-exchange/prompt_target.hpp"

#include <gtest/gtest.h>

namespace tavrin::element_exchange {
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

TEST(BugTagTexts, EditsFirstThenTargetsThenTheTag) {
  using K = diff::PromptChangeKind;
  const std::vector<std::string> tagged{"the parser drops lines #tavrin-bug"};
  const std::vector<diff::ClassifiedBlock> changes{
      {"- first target", K::PromptTarget}, {"- edit one\n- edit two", K::ContentEdit}, {"rec", K::RecoveryArtifact}};
  EXPECT_EQ(bug_tag_texts({"no tag here"}, changes), std::vector<std::string>{});
  EXPECT_EQ(bug_tag_texts(tagged, changes), (std::vector<std::string>{"edit one", "edit two"}));
  EXPECT_EQ(bug_tag_texts(tagged, {changes[0], changes[2]}), std::vector<std::string>{"first target"});
  EXPECT_EQ(bug_tag_texts(tagged, {{"#tavrin-bug", K::PromptTarget}, changes[2]}),
            std::vector<std::string>{"#tavrin-bug"});
}

}  // namespace
}  // namespace tavrin::element_exchange
