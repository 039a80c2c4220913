#include "tavrin-element/diagnostics.hpp"

#include <gtest/gtest.h>

#include "tavrin-element/code_ranges.hpp"
#include "tavrin-element/component.hpp"
#include "tavrin-element/lines.hpp"

namespace tavrin::element {
namespace {

struct Case {
  const char* label;
  std::string text;
  std::optional<std::string> expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class Diagnose : public ::testing::TestWithParam<Case> {};

TEST_P(Diagnose, FirstProblem) { EXPECT_EQ(diagnose_component_markup(GetParam().text), GetParam().expected); }

const std::string kSound =
    "---\ntitle: t\n---\n# Doc\n\n<!-- agent:exchange -->\n\u276F Ask \"quoted\"\n\n### Re: Ask\n\nDone.\n"
    "<!-- agent:boundary:3f2a9c1b -->\n<!-- /agent:exchange -->\n\n<!-- agent:backlog -->\n- [ ] item\n"
    "<!-- /agent:backlog -->\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Diagnose,
    ::testing::Values(
        Case{"sound", kSound, std::nullopt},
        Case{"malformed_open", "a\n  <!-- agent:exchange\n-->\n<!-- /agent:exchange -->\n",
             "malformed_agent_comment:line2:<!-- agent:exchange"},
        Case{"malformed_boundary", "<!-- agent:x -->\n<!-- agent:boundary:ab\n<!-- /agent:x -->\n",
             "malformed_agent_comment:line2:<!-- agent:boundary:ab"},
        Case{"preview_80_chars", "<!-- agent:" + std::string(100, 'x') + "\n-->\n",
             "malformed_agent_comment:line1:<!-- agent:" + std::string(69, 'x')},
        Case{"orphan", "<!-- note -->\n-->\ntext\n", "orphan_html_comment_terminator:line2"},
        Case{"orphan_in_prose_ignored", "<!-- note -->\nsome prose -->\n", std::nullopt},
        Case{"orphan_in_fence_ignored", "```\n-->\n```\n", std::nullopt},
        Case{"orphan_in_span_ignored", "a `-->` b\n", std::nullopt},
        Case{"two_boundaries",
             "<!-- agent:exchange -->\n<!-- agent:boundary:a -->\n<!-- /agent:exchange -->\n"
             "<!-- agent:review -->\n <!-- agent:boundary:b -->\n<!-- /agent:review -->\n",
             "duplicate_exchange_boundary:2"},
        Case{"boundary_in_code_not_counted",
             "```\n<!-- agent:boundary:a -->\n```\n<!-- agent:boundary:b -->\n", std::nullopt},
        Case{"unclosed", "<!-- agent:queue -->\n",
             "parse_error: unclosed component: <!-- agent:queue --> without matching close"},
        Case{"pending_is_backlog",
             "<!-- agent:pending -->\n<!-- /agent:pending -->\n<!-- agent:backlog -->\n<!-- /agent:backlog -->\n",
             "duplicate_singleton_component:backlog=2"},
        Case{"two_pairs",
             "<!-- agent:queue -->\n<!-- /agent:queue -->\n<!-- agent:exchange -->\n<!-- /agent:exchange -->\n"
             "<!-- agent:queue -->\n<!-- /agent:queue -->\n<!-- agent:exchange -->\n<!-- /agent:exchange -->\n",
             "duplicate_singleton_component:exchange=2,queue=2"},
        Case{"other_names_may_repeat", "<!-- agent:n -->\n<!-- /agent:n -->\n<!-- agent:n -->\n<!-- /agent:n -->\n",
             std::nullopt},
        Case{"odd_quotes", "<!-- agent:done archive=\"x.md -->\n<!-- /agent:done -->\n", "malformed_attr:done"},
        Case{"escaped_quote", "<!-- agent:done archive=\"x\\\".md\" -->\n<!-- /agent:done -->\n", std::nullopt},
        Case{"shared_open", "Intro <!-- agent:status -->\n<!-- /agent:status -->\n",
             "non_standalone_component_marker:status:open:line1"},
        Case{"shared_close", "<!-- agent:status -->\nx\n<!-- /agent:status --> tail\n",
             "non_standalone_component_marker:status:close:line3"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(CommentSyntax, AloneFindsOnlySyntax) {
  EXPECT_EQ(diagnose_comment_syntax("<!-- agent:queue -->\n"), std::nullopt);
  EXPECT_EQ(diagnose_comment_syntax("\"<!-- agent:x\"\n"), std::nullopt);
  EXPECT_EQ(diagnose_comment_syntax("x\n-->\n"), "orphan_html_comment_terminator:line2");
}

TEST(OrphanTerminatorLines, SpansCoverTheWholeLine) {
  std::string text = "<!-- a -->\n  -->  \nx\n-->";
  auto spans = find_orphan_terminator_lines(text, find_code_ranges(text), find_quoted_spans(text));
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(text.substr(spans[0].start, spans[0].end - spans[0].start), "  -->  \n");
  EXPECT_EQ(text.substr(spans[1].start, spans[1].end - spans[1].start), "-->");
}

TEST(PlainCommentSpans, SkipMarkersCodeAndQuotes) {
  std::string text =
      "<!-- note -->\n<!-- agent:x -->\n<!-- agent:boundary:1 -->\n`<!-- c -->`\n\"<!-- q -->\"\n"
      "<!-- /agent:x -->\n<!-- open";
  auto spans = find_plain_comment_spans(text);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(text.substr(spans[0].start, spans[0].end - spans[0].start), "<!-- note -->");
  EXPECT_EQ(text.substr(spans[1].start), "<!-- open");
}

TEST(SplitLineParts, IndentBodyEnding) {
  auto p = split_line_parts(" \tbody text \r\n");
  EXPECT_EQ(p.indentation, " \t");
  EXPECT_EQ(p.body, "body text ");
  EXPECT_EQ(p.ending, "\r\n");
  auto blank = split_line_parts("   \n");
  EXPECT_EQ(blank.indentation, "   ");
  EXPECT_EQ(blank.body, "");
}

}  // namespace
}  // namespace tavrin::element
