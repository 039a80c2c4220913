#include "tavrin-document/transient_markers.hpp"

#include <gtest/gtest.h>

#include "tavrin-document/code_blocks.hpp"
#include "tavrin-document-services/document_services.hpp"
#include "tavrin-hash/digest.hpp"

namespace tavrin::document {
namespace {

struct PassCase {
  std::string name;
  std::string input;
  std::string expected;
};

#define GLYPH "\xe2\x9d\xaf"
#define WIP "\xf0\x9f\x9a\xa7"

TEST(StripBoundaryMarkerLines, DropsBoundaryLinesAndTheFinalTerminator) {
  const PassCase cases[] = {
      {"empty", "", ""},
      {"crlf", "a\r\nb\r\n", "a\nb"},
      {"indented boundary", "a\n   <!-- agent:boundary:1 -->\nb\n", "a\nb"},
      {"text before boundary stays", "x <!-- agent:boundary:1 -->\n", "x <!-- agent:boundary:1 -->"},
      {"only boundaries", "<!-- agent:boundary:1 -->\n<!-- agent:boundary:2 -->\n", ""},
      {"lone cr is content", "a\rb\n", "a\rb"},
      {"two terminators keep one", "a\n\n", "a\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_boundary_marker_lines(c.input), c.expected) << c.name;
}

TEST(StripPromptInProgressMarker, KeepsGlyphAndIndentation) {
  const PassCase cases[] = {
      {"plain", GLYPH " " WIP " fix it", GLYPH " fix it"},
      {"indented", "  " GLYPH " " WIP " fix it", "  " GLYPH " fix it"},
      {"heading", "### " GLYPH " " WIP " fix it", "### " GLYPH " fix it"},
      {"six hashes", "###### " GLYPH " " WIP " x", "###### " GLYPH " x"},
      {"seven hashes", "####### " GLYPH " " WIP " x", "####### " GLYPH " " WIP " x"},
      {"no space after hashes", "##" GLYPH " " WIP " x", "##" GLYPH " " WIP " x"},
      {"marker mid-line", "a " GLYPH " " WIP " x", "a " GLYPH " " WIP " x"},
      {"glyph without marker", GLYPH " x", GLYPH " x"},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_prompt_in_progress_marker(c.input), c.expected) << c.name;
}

TEST(StripHeadMarkers, RemovesSuffixFromHeadingsAndBoldLinesOutsideCode) {
  const PassCase cases[] = {
      {"heading", "## Plan (HEAD)\n", "## Plan\n"},
      {"bold", "**Plan** (HEAD)", "**Plan**"},
      {"indented heading", "  ### Re: x (HEAD)\nrest", "  ### Re: x\nrest"},
      {"plain line keeps", "plain (HEAD)\n", "plain (HEAD)\n"},
      {"bold without closing", "**Plan (HEAD)", "**Plan (HEAD)"},
      {"bare bold marker counts", "** (HEAD)", "**"},
      {"single star", "* (HEAD)", "* (HEAD)"},
      {"in fenced code", "```\n# x (HEAD)\n```\n", "```\n# x (HEAD)\n```\n"},
      {"in indented code", "para\n\n    # x (HEAD)\n", "para\n\n    # x (HEAD)\n"},
      {"only last suffix", "# x (HEAD) (HEAD)", "# x (HEAD)"},
      {"whitespace before suffix stays", "# x  (HEAD)", "# x "},
      {"crlf rebuilt", "# a (HEAD)\r\nb\r\n", "# a\nb\n"},
      {"exactly the suffix", " (HEAD)", " (HEAD)"},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_head_markers(c.input), c.expected) << c.name;
}

TEST(StripTransientMarkerFragments, RemovesNoPendingComments) {
  const PassCase cases[] = {
      {"own line", "a\n  <!-- no-pending-capture -->  \nb\n", "a\nb\n"},
      {"after text", "done <!-- no-pending-done-guard -->\n", "done\n"},
      {"both and repeated", "x<!-- no-pending-capture --> y <!-- no-pending-capture --><!-- no-pending-done-guard -->",
       "x y"},
      {"untouched", "a\nb", "a\nb"},
      {"only comments", "<!-- no-pending-capture -->\n", "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(strip_transient_marker_fragments(c.input), c.expected) << c.name;
}

TEST(CodeBlockRanges, CoverWholeLinesOfFencedAndIndentedBlocks) {
  std::string text = "para\n\n  ```\ncode\n```\nafter\n\n\tindented\n\nend\n";
  auto ranges = code_block_ranges(text);
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(text.substr(ranges[0].start, ranges[0].end - ranges[0].start), "  ```\ncode\n```\n");
  EXPECT_EQ(text.substr(ranges[1].start, ranges[1].end - ranges[1].start), "\tindented\n");
  EXPECT_TRUE(code_block_ranges("`inline` code only\n").empty());
  // An unclosed fence runs to the end of the text.
  std::string open = "a\n\n~~~\nx\ny";
  auto r = code_block_ranges(open);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].end, open.size());
  // Lone "\r" ends a line for CommonMark; offsets must still be bytes.
  std::string cr = "a\r\r```\rx\r```\rb";
  r = code_block_ranges(cr);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(cr.substr(r[0].start, r[0].end - r[0].start), "```\rx\r```\r");
}

const std::string kDocument =
    "---\n"
    "title: t\n"
    "tavrin_pipeline:\n"
    "  step: 1\n"
    "other: x\n"
    "---\n"
    "# Session (HEAD)\r\n"
    "<!-- agent:exchange -->\n"
    GLYPH " " WIP " please fix the parser\n"
    "### " GLYPH " " WIP " heading prompt\n"
    "```\n"
    GLYPH " " WIP " in code\n"
    "```\n"
    "<!-- agent:boundary:abc -->\n"
    "<!-- agent:notes -->\n"
    GLYPH " " WIP " nested exchange-like\n"
    "<!-- /agent:notes -->\n"
    "<!-- /agent:exchange -->\n"
    "<!-- agent:status -->\n"
    GLYPH " " WIP " outside exchange\n"
    "done <!-- no-pending-capture -->\n"
    "<!-- /agent:status -->\n";

TEST(StripTransientMarkers, ProducesTheAuthorityText) {
  const std::string expected =
      "---\n"
      "title: t\n"
      "other: x\n"
      "---\n"
      "# Session\n"
      "<!-- agent:exchange -->\n"
      GLYPH " please fix the parser\n"
      "### " GLYPH " heading prompt\n"
      "```\n"
      GLYPH " " WIP " in code\n"
      "```\n"
      "<!-- agent:notes -->\n"
      GLYPH " nested exchange-like\n"  // inside the exchange's content, so rewritten with it
      "<!-- /agent:notes -->\n"
      "<!-- /agent:exchange -->\n"
      "<!-- agent:status -->\n"
      GLYPH " " WIP " outside exchange\n"
      "done\n"
      "<!-- /agent:status -->";
  EXPECT_EQ(strip_transient_markers(kDocument, default_document_services()), expected);
}

TEST(StripTransientMarkers, NestedExchangeIsLeftAlone) {
  std::string text = "<!-- agent:outer -->\n<!-- agent:exchange -->\n" GLYPH " " WIP " x\n<!-- /agent:exchange -->\n<!-- /agent:outer -->\n";
  std::string expected = text.substr(0, text.size() - 1);
  EXPECT_EQ(strip_transient_markers(text, default_document_services()), expected);
}

TEST(StripTransientMarkers, UnparsableComponentsKeepInProgressMarkersOnly) {
  std::string text = "<!-- agent:exchange -->\n" GLYPH " " WIP " x\n<!-- agent:boundary:1 -->\n# H (HEAD)\n"
                     "y <!-- no-pending-capture -->\n";
  EXPECT_EQ(strip_transient_markers(text, default_document_services()), "<!-- agent:exchange -->\n" GLYPH " " WIP " x\n# H\ny");
}

TEST(StripTransientMarkers, IsNotIdempotentOnPurpose) {
  auto services = default_document_services();
  EXPECT_EQ(strip_transient_markers("", services), "");
  std::string once = strip_transient_markers("# a (HEAD) (HEAD)\n\n", services);
  EXPECT_EQ(once, "# a (HEAD)\n");
  EXPECT_EQ(strip_transient_markers(once, services), "# a");
}

TEST(ContentHashWithoutBoundaryMarkers, IgnoresOnlyWholeBoundaryLines) {
  EXPECT_EQ(content_hash_without_boundary_markers("a\n <!-- agent:boundary:x --> \nb\n"), hash::sha256_hex("a\nb"));
  EXPECT_EQ(content_hash_without_boundary_markers("a\r\nb"), hash::sha256_hex("a\nb"));
  // Not closed on the line: kept.
  EXPECT_EQ(content_hash_without_boundary_markers("<!-- agent:boundary:x\nb"),
            hash::sha256_hex("<!-- agent:boundary:x\nb"));
}

}  // namespace
}  // namespace tavrin::document
