#include "tavrin-diff/change_blocks.hpp"

#include <gtest/gtest.h>

#include "tavrin-diff/authorship.hpp"

namespace tavrin::diff {
namespace {

using K = PromptChangeKind;

TEST(AnnotateDiffAuthorship, Table) {
  struct Case {
    std::string diff;
    std::optional<std::string> annotated;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"--- snapshot\n+++ document\n@@ -1 +1 @@\n-fix the parser\n+fix the parser today\n", "[user~] fix the parser today"},
      {"@@ -1 +1 @@\n-alpha\n+zulu\n", "[user-] alpha\n[user+] zulu"},
      // The newest removed line pairs with the first added one.
      {"-one line\n-two line\n+two lines\n+one lines\n", "[user~] two lines\n[user~] one lines"},
      {"@@ -1,2 +1,1 @@\n-gone\n@@ -9 +9 @@\n same\n\\ No newline at end of file\n",
       "[user-] gone\n[agent] same\n[agent] \\ No newline at end of file"},
  };
  for (const auto& c : cases) EXPECT_EQ(annotate_diff_authorship(c.diff), c.annotated) << c.diff;
}

TEST(IsHeadMarkedHeading, Table) {
  EXPECT_TRUE(is_head_marked_heading("### Re: topic (HEAD)"));
  EXPECT_TRUE(is_head_marked_heading("**x** ### Re: y (HEAD)"));
  EXPECT_FALSE(is_head_marked_heading("###Re (HEAD)"));
  EXPECT_FALSE(is_head_marked_heading("plain (HEAD)"));
  EXPECT_FALSE(is_head_marked_heading("### Re: topic"));
}

TEST(ClassifyAddedBlocks, Kinds) {
  struct Case {
    std::string annotated;
    bool tail_rule;
    std::vector<ClassifiedBlock> blocks;
  };
  const Case cases[] = {
      {"[agent] ### Re: old\n[user+] can you fix the tests?\n[agent] <!-- /agent:exchange -->", true,
       {{"can you fix the tests?", K::PromptTarget}}},
      {"[user+] ### Re: answer\n[user+] why?\n[agent] tail", false, {{"### Re: answer\nwhy?", K::RecoveryArtifact}}},
      {"[user+] <!-- agent:boundary:0123abcd -->\n[user+] ### Re: x (HEAD)", false,
       {{"<!-- agent:boundary:0123abcd -->\n### Re: x (HEAD)", K::BoundaryArtifact}}},
      {"[user+] \u276F *Compacted. Content archived to `a.md`*", false,
       {{"\u276F *Compacted. Content archived to `a.md`*", K::RecoveryArtifact}}},
      // Plain prose between unchanged paragraphs is an edit; after the last
      // text of the document it is dropped.
      {"[agent] para\n[user+] The sky is blue.\n[agent] more text", false, {{"The sky is blue.", K::ContentEdit}}},
      {"[agent] para\n[user+] The sky is blue.\n[agent] <!-- /agent:exchange -->", false, {}},
      // With the tail rule, prose at the exchange end is the agent's own.
      {"[user+] Updated the parser.\n[agent] <!-- /agent:exchange -->", true, {}},
      // A blank line inside a fence keeps one block; outside it starts a new one.
      {"[user+] ```\n[user+] \n[user+] code\n[user+] ```\n[user+] \n[user+] Next para.\n[agent] more", false,
       {{"```\n\ncode\n```", K::ContentEdit}, {"Next para.", K::ContentEdit}}},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_added_blocks(c.annotated, c.tail_rule), c.blocks) << c.annotated;
}

TEST(IsCompactionNotice, Table) {
  for (std::string_view yes : {"Compacted content:", "\u276F ### Session Summary", "\u276F*Compacted. Content archived to `x`*",
                               "- Archived 3 response topic(s): a, b", "  - Prior summary/context: x"})
    EXPECT_TRUE(is_compaction_notice(yes)) << yes;
  for (std::string_view no : {"- Archived notes", "Compacted", "### Session Summary two"})
    EXPECT_FALSE(is_compaction_notice(no)) << no;
}

TEST(ClassifyChangedLine, AddedRunsWithDiagnosticFlag) {
  auto blocks = classify_changed_line(
      "--- snapshot\n+++ document\n@@ -1 +1,3 @@\n+ask one\n+ask two\n ctx\n+ipc_proof_insufficient invariant=a "
      "recovery=b\n");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], (ChangedText{"ask one\nask two", false}));
  EXPECT_EQ(blocks[1], (ChangedText{"ipc_proof_insufficient invariant=a recovery=b", true}));
}

}  // namespace
}  // namespace tavrin::diff
