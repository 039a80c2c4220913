#include "tavrin-diff/unified_diff.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tavrin-diff/line_diff.hpp"

namespace tavrin::diff {
namespace {

std::string numbered(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "line " + std::to_string(i) + "\n";
  return out;
}

TEST(StripCommentsForDiff, Table) {
  struct Case {
    std::string text;
    std::string stripped;
  };
  const Case cases[] = {
      {"a <!-- note --> b\n", "a  b\n"},
      {"<!-- note -->\nnext\n", "next\n"},
      {"<!-- agent:exchange -->\nx\n<!-- /agent:exchange -->\n", "<!-- agent:exchange -->\nx\n<!-- /agent:exchange -->\n"},
      {"x\n<!-- agent:boundary:0123abcd -->\ny\n", "x\ny\n"},
      {"[//]: # (hidden)\nshown\n", "shown\n"},
      {"[//]: # (unclosed\nshown\n", "[//]: # (unclosed\nshown\n"},
      {"`<!-- kept -->`\n", "`<!-- kept -->`\n"},
      {"```\n<!-- kept -->\n```\n", "```\n<!-- kept -->\n```\n"},
      {"<!-- open without end\n", "<!-- open without end\n"},
      {"---\ntitle: t\ntavrin_pipeline:\n  step: 2\n  run: x\nafter: 1\n---\nbody\n", "---\ntitle: t\nafter: 1\n---\nbody\n"},
      {"---\ntavrin_pipeline: 1\nno closing\n", "---\ntavrin_pipeline: 1\nno closing\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_comments_for_diff(c.text), c.stripped) << c.text;
}

TEST(RenderUnifiedDiff, CommentOnlyChangesAreNoChange) {
  EXPECT_EQ(render_unified_diff("a\nb\n", "a\n<!-- new -->\nb\n"), std::nullopt);
  EXPECT_EQ(render_unified_diff("a\n<!-- agent:boundary:1 -->\n", "<!-- agent:boundary:2 -->\na\n"), std::nullopt);
  EXPECT_NE(render_unified_diff("<!-- agent:x a=1 -->\n<!-- /agent:x -->\n", "<!-- agent:x a=2 -->\n<!-- /agent:x -->\n"),
            std::nullopt);
}

TEST(RenderUnifiedDiff, Format) {
  EXPECT_EQ(render_unified_diff("", "a\nb\n"), "--- snapshot\n+++ document\n@@ -0,0 +1,2 @@\n+a\n+b\n");
  EXPECT_EQ(render_unified_diff("", "a\n"), "--- snapshot\n+++ document\n@@ -0,0 +1 @@\n+a\n");
  EXPECT_EQ(render_unified_diff("a\nb", "a\nc"),
            "--- snapshot\n+++ document\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n"
            "\\ No newline at end of file\n");
  EXPECT_EQ(render_unified_diff("x\ny\nz\n", "x\nY1\nY2\nz\n"),
            "--- snapshot\n+++ document\n@@ -1,3 +1,4 @@\n x\n-y\n+Y1\n+Y2\n z\n");
}

TEST(RenderUnifiedDiff, HunkGroupingKeepsFiveLinesOfContext) {
  auto count_hunks = [](const std::string& diff) {
    std::size_t n = 0;
    for (auto at = diff.find("\n@@ "); at != std::string::npos; at = diff.find("\n@@ ", at + 1)) ++n;
    return n;
  };
  // Changes 10 unchanged lines apart share a hunk; 11 apart they do not.
  auto ten = render_unified_diff("A\n" + numbered(1, 10) + "B\n" + numbered(11, 20), "a\n" + numbered(1, 10) + "b\n" + numbered(11, 20));
  ASSERT_TRUE(ten);
  EXPECT_EQ(count_hunks(*ten), 1u);
  EXPECT_NE(ten->find("@@ -1,17 +1,17 @@\n"), std::string::npos) << *ten;
  auto eleven = render_unified_diff("A\n" + numbered(1, 11) + "B\n", "a\n" + numbered(1, 11) + "b\n");
  ASSERT_TRUE(eleven);
  EXPECT_EQ(count_hunks(*eleven), 2u);
  EXPECT_NE(eleven->find("@@ -8,6 +8,6 @@\n line 7\n"), std::string::npos) << *eleven;
}

TEST(RenderNewDocumentDiff, Table) {
  EXPECT_EQ(render_new_document_diff("", "queue"), "--- snapshot\n+++ queue\n@@ -0,0 +1,1 @@\n+\n");
  EXPECT_EQ(render_new_document_diff("a\r\nb\n", "harness"), "--- snapshot\n+++ harness\n@@ -0,0 +1,2 @@\n+a\n+b\n");
}

TEST(DiffLineSequences, ReconstructsBothSidesWithAShortestScript) {
  // A seeded walk over small alphabets checks that the script rebuilds both
  // sequences, puts deletions before insertions, and is no longer than the
  // classic dynamic-programming edit distance.
  unsigned seed = 7;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 4; };
  const std::string_view alphabet[] = {"a", "b", "c", "d"};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string_view> a(next() * 3 % 11), b(next() * 5 % 13);
    for (auto& x : a) x = alphabet[next()];
    for (auto& x : b) x = alphabet[next()];
    auto script = diff_line_sequences(a, b);
    std::vector<std::string_view> old_side, new_side;
    std::size_t edits = 0;
    for (std::size_t k = 0; k < script.size(); ++k) {
      const auto& c = script[k];
      if (c.op != LineOp::Insert) old_side.push_back(a[c.old_index]);
      if (c.op != LineOp::Delete) new_side.push_back(b[c.new_index]);
      if (c.op == LineOp::Equal) {
        EXPECT_EQ(a[c.old_index], b[c.new_index]);
      }
      if (c.op != LineOp::Equal) ++edits;
      if (k > 0 && c.op == LineOp::Delete) {
        EXPECT_NE(script[k - 1].op, LineOp::Insert);
      }
    }
    EXPECT_EQ(old_side, a);
    EXPECT_EQ(new_side, b);
    std::vector<std::vector<std::size_t>> dp(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
      for (std::size_t j = 0; j <= b.size(); ++j) {
        if (i == 0 || j == 0) {
          dp[i][j] = i + j;
        } else {
          dp[i][j] = a[i - 1] == b[j - 1] ? dp[i - 1][j - 1] : 1 + std::min(dp[i - 1][j], dp[i][j - 1]);
        }
      }
    }
    EXPECT_EQ(edits, dp[a.size()][b.size()]);
  }
}

}  // namespace
}  // namespace tavrin::diff
