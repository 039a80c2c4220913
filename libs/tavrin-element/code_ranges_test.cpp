#include "tavrin-element/code_ranges.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavrin::element {
namespace {

// The code ranges rendered as the code text they cover, for readable cases.
std::vector<std::string> covered(std::string_view text) {
  std::vector<std::string> out;
  for (auto r : find_code_ranges(text)) out.emplace_back(text.substr(r.start, r.end - r.start));
  return out;
}

struct Case {
  const char* label;
  std::string text;
  std::vector<std::string> expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class CodeRangesTable : public ::testing::TestWithParam<Case> {};

TEST_P(CodeRangesTable, CoverExactlyTheCode) { EXPECT_EQ(covered(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CodeRangesTable,
    ::testing::Values(
        Case{"empty", "", {}}, Case{"no_code", "# T\n\ntext <!-- c -->\n", {}},
        Case{"backtick_fence", "a\n\n```md\n<!-- agent:x -->\n```\nafter\n", {"```md\n<!-- agent:x -->\n```\n"}},
        Case{"tilde_fence_at_end", "~~~\nx\n~~~", {"~~~\nx\n~~~"}},
        Case{"unclosed_fence", "a\n```\nx\n<!-- /agent:q -->\n", {"```\nx\n<!-- /agent:q -->\n"}},
        Case{"inline_span", "see `<!-- agent:x -->` now\n", {"`<!-- agent:x -->`"}},
        Case{"double_backticks", "a ``x ` y`` b\n", {"``x ` y``"}},
        Case{"unmatched_run_is_text", "a ``x` b\n", {}},
        Case{"escaped_backtick", "a \\`x` b `y`\n", {"` b `"}},
        Case{"span_across_lines", "a `x\ny` b\n", {"`x\ny`"}},
        Case{"html_tag_wins", "<a href=\"`\">` x\n", {}},
        Case{"code_span_first", "`<a href=\"`\">`\n", {"`<a href=\"`"}},
        Case{"autolink_wins", "<http://a.b/`>`\n", {}},
        Case{"comment_hides_ticks", "x <!-- `a` --> y\n", {}},
        Case{"indented_after_paragraph", "para\n    `not code block` text\n", {"`not code block`"}},
        Case{"indented_after_blank", "para\n\n    code <!-- agent:x -->\n", {"    code <!-- agent:x -->\n"}},
        Case{"html_block", "<div>\n`x`\n</div>\n", {}},
        Case{"block_quote_span", "> a `b\n> c` d\n", {"`b\n> c`"}},
        Case{"list_item_fence", "- item\n\n  ```\n  x\n  ```\n- next `y`\n", {"```\n  x\n  ```\n", "`y`"}},
        Case{"heading_span", "# Title `t`\n", {"`t`"}},
        Case{"setext_heading", "`a`\n===\n", {"`a`"}},
        Case{"crlf_fence", "x\r\n\r\n```\r\ny\r\n```\r\nz `w`\r\n", {"```\r\ny\r\n```\r\n", "`w`"}},
        Case{"tab_indented_code", "x\n\n\tcode <!-- x -->\n", {"\tcode <!-- x -->\n"}},
        Case{"lazy_quote_line", "> a `b\nc` d\n", {"`b\nc`"}},
        Case{"list_continuation", "- a `b\n  c` d\n", {"`b\n  c`"}},
        Case{"tab_list_item", "-\tfoo `x` bar\n", {"`x`"}},
        Case{"bom", "\xEF\xBB\xBF" "a `x`\n", {"`x`"}},
        Case{"bom_fence", "\xEF\xBB\xBF" "```\nx\n```\n", {"```\nx\n```\n"}},
        Case{"nul_and_bad_utf8", std::string("a\0\xff\n\n```\nx\n```\n", 15), {"```\nx\n```\n"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PositionInRanges, HalfOpen) {
  std::vector<ByteRange> ranges{{2, 4}, {10, 11}};
  EXPECT_FALSE(position_in_ranges(ranges, 1));
  EXPECT_TRUE(position_in_ranges(ranges, 2));
  EXPECT_TRUE(position_in_ranges(ranges, 3));
  EXPECT_FALSE(position_in_ranges(ranges, 4));
  EXPECT_TRUE(position_in_ranges(ranges, 10));
  EXPECT_FALSE(position_in_ranges(ranges, 11));
  EXPECT_FALSE(position_in_ranges({}, 0));
}

// Text of about `bytes` bytes made of short paragraphs, without code.
std::string padding(std::size_t bytes) {
  std::string out;
  while (out.size() + 16 <= bytes) out += "plain paragraph\n\n";
  return out;
}

// A large document is read in pieces of about a mebibyte; a block that the
// end of a piece cuts short is read again whole, and a block larger than a
// piece is read in one.
TEST(CodeRangesOfLargeText, BlocksCutByAPieceEndAreReadWhole) {
  constexpr std::size_t kMebibyte = std::size_t{1} << 20;
  std::string fence = "```\n";
  for (int i = 0; i < 400; ++i) fence += "<!-- agent:x -->\n";
  fence += "```\n";
  std::string quoted = "> quoted `x\n> y` here\n";
  std::string lazy_list = "- item\nlazy `span` line\n\n      indented code\n";

  const std::string straddling = padding(kMebibyte - 100) + fence + "after `a` b\n\n" + quoted;
  EXPECT_EQ(covered(straddling), (std::vector<std::string>{fence, "`a`", "`x\n> y`"}));

  const std::string across_list = padding(kMebibyte - 10) + lazy_list + "\n`z`\n";
  EXPECT_EQ(covered(across_list), (std::vector<std::string>{"`span`", "      indented code\n\n", "`z`"}));

  std::string huge_fence = "~~~\n";
  while (huge_fence.size() < 3 * kMebibyte) huge_fence += "inside the fence `not a span`\n";
  huge_fence += "~~~\n";
  const std::string larger_than_a_piece = "intro `i`\n\n" + huge_fence + "\n" + padding(kMebibyte) + "end `e`\n";
  EXPECT_EQ(covered(larger_than_a_piece), (std::vector<std::string>{"`i`", huge_fence, "`e`"}));
}

}  // namespace
}  // namespace tavrin::element
