#include "tavrin-diff/prompt_changes.hpp"

#include <gtest/gtest.h>

namespace tavrin::diff {
namespace {

using K = PromptChangeKind;

std::string diff_of(std::initializer_list<std::string_view> lines) {
  std::string out = "--- snapshot\n+++ document\n@@ -1,9 +1,9 @@\n";
  for (auto line : lines) (out += line) += "\n";
  return out;
}

TEST(CollectPromptBearingChanges, Table) {
  struct Case {
    std::string name;
    std::string diff;
    std::vector<PromptChange> changes;
  };
  const Case cases[] = {
      {"two questions in two places",
       diff_of({" intro", "+why does it fail?", " middle", "+what about windows?", " <!-- /agent:exchange -->"}),
       {{"why does it fail?", K::PromptTarget}, {"what about windows?", K::PromptTarget}}},
      {"an answered question drops the later edits",
       diff_of({" intro", "+why does it fail?", "+### Re: failure", "+I fixed the parser.", " middle",
                "+A plain edit.", " more"}),
       {}},
      {"an imperative request after an answered one is kept",
       diff_of({" intro", "+why does it fail?", "+### Re: failure", "+I fixed the parser.", " middle",
                "+run the tests", " <!-- /agent:exchange -->"}),
       {{"run the tests", K::PromptTarget}}},
  };
  for (const auto& c : cases) EXPECT_EQ(collect_prompt_bearing_changes(c.diff), c.changes) << c.name;
}

TEST(RenderPromptBearingChanges, HeaderOnceAndNumberedEntries) {
  EXPECT_EQ(render_prompt_bearing_changes(""), std::nullopt);
  auto text = render_prompt_bearing_changes(diff_of({" a", "+why?", " b", "+how?", " c"}));
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->starts_with("User-authored prompt-bearing changes (oldest first):\nDo not stop"));
  EXPECT_TRUE(text->ends_with("ordinary conversation.\n\n<change index=\"1\" kind=\"prompt_target\">\nwhy?\n</change>\n\n"
                              "<change index=\"2\" kind=\"prompt_target\">\nhow?\n</change>\n\n"))
      << *text;
}

TEST(RequestIsAnswered, Table) {
  EXPECT_TRUE(request_is_answered("why?\n### Re: why\nI fixed it."));
  EXPECT_FALSE(request_is_answered("why?"));
  EXPECT_FALSE(request_is_answered("why?\n### Re: why\nI fixed it.\nrun the tests"));
  EXPECT_FALSE(request_is_answered("```\nwhy?\n### Re: x\n```"));
}

TEST(FollowedByHeadingArtifact, QuestionThenHeadingBlock) {
  std::vector<PromptChange> changes{{"why?", K::PromptTarget}, {"\n### Re: why", K::RecoveryArtifact}};
  EXPECT_TRUE(followed_by_heading_artifact(changes, 0));
  EXPECT_FALSE(followed_by_heading_artifact(changes, 1));
  changes[1].text = "<!-- patch:exchange -->";
  EXPECT_FALSE(followed_by_heading_artifact(changes, 0));
}

TEST(IsExchangeHeadingLine, Table) {
  for (std::string_view yes : {"## Assistant", "### Re:", "###### Re: x"}) EXPECT_TRUE(is_exchange_heading_line(yes));
  for (std::string_view no : {"## Re: x", "####### Re: x", "## Assistant notes", "### Rex"})
    EXPECT_FALSE(is_exchange_heading_line(no));
}

}  // namespace
}  // namespace tavrin::diff
