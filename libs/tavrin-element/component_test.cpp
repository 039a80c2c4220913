#include "tavrin-element/component.hpp"

#include <gtest/gtest.h>

namespace tavrin::element {
namespace {

using Kind = ComponentParseError::Kind;

TEST(ParseComponents, SpansOfAMarkerPairOwnTheirLineFeeds) {
  std::string text = "<!-- agent:a -->\nx\n<!-- /agent:a -->";
  auto parsed = parse_components(text);
  ASSERT_TRUE(parsed) << parsed.error().message();
  ASSERT_EQ(parsed->size(), 1u);
  const auto& c = parsed->front();
  EXPECT_EQ(c.name, "a");
  EXPECT_EQ(c.open_start, 0u);
  EXPECT_EQ(c.open_end, 17u);
  EXPECT_EQ(c.content(text), "x\n");
  EXPECT_EQ(c.close_end, text.size());
}

TEST(ParseComponents, CrLfContentBeginsWithTheCarriageReturn) {
  std::string text = "<!-- agent:a -->\r\nx\r\n<!-- /agent:a -->\r\n";
  auto parsed = parse_components(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->front().open_end, 16u);
  EXPECT_EQ(parsed->front().content(text), "\r\nx\r\n");
}

TEST(ParseComponents, NestedComponentsComeOutOuterFirst) {
  std::string text =
      "<!-- agent:outer -->\n<!-- agent:outer k=v -->\ni\n<!-- /agent:outer -->\n<!-- agent:b -->\n"
      "<!-- /agent:b -->\n<!-- /agent:outer -->\n";
  auto parsed = parse_components(text);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 3u);
  EXPECT_EQ((*parsed)[0].name, "outer");
  EXPECT_TRUE((*parsed)[0].attrs.empty());
  EXPECT_EQ((*parsed)[1].name, "outer");
  EXPECT_EQ((*parsed)[1].attrs.at("k"), "v");
  EXPECT_EQ((*parsed)[2].name, "b");
  EXPECT_LT((*parsed)[0].open_start, (*parsed)[1].open_start);
  EXPECT_LT((*parsed)[1].close_end, (*parsed)[0].close_start);
}

struct NoComponentCase {
  const char* label;
  const char* text;
};

void PrintTo(const NoComponentCase& c, std::ostream* os) { *os << c.label; }

class ParseWithoutComponents : public ::testing::TestWithParam<NoComponentCase> {};

TEST_P(ParseWithoutComponents, YieldsAnEmptyList) {
  auto parsed = parse_components(GetParam().text);
  ASSERT_TRUE(parsed) << parsed.error().message();
  EXPECT_TRUE(parsed->empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseWithoutComponents,
    ::testing::Values(
        NoComponentCase{"empty", ""}, NoComponentCase{"plain", "# Title\n\nsome text\n"},
        NoComponentCase{"fenced", "```\n<!-- agent:x -->\n```\ntext\n```md\n<!-- /agent:x -->\n```\n"},
        NoComponentCase{"tilde_fence", "~~~\n<!-- /agent:x -->\n~~~\n"},
        NoComponentCase{"unclosed_fence", "text\n\n```\n<!-- /agent:x -->\n"},
        NoComponentCase{"indented", "para\n\n    <!-- /agent:x -->\n"},
        NoComponentCase{"inline_code", "see `<!-- /agent:x -->` here\n"},
        NoComponentCase{"double_backtick", "see ``a ` <!-- /agent:x -->`` here\n"},
        NoComponentCase{"quoted", "say \"<!-- /agent:x -->\" here\n"},
        NoComponentCase{"unclosed_quote", "say \"oops <!-- /agent:x -->\n"},
        NoComponentCase{"boundary", "<!-- agent:boundary:abc -->\n<!-- agent: boundary:abc -->\n"},
        NoComponentCase{"closing_boundary", "<!-- /agent:boundary:abc -->\n"},
        NoComponentCase{"ordinary_comment", "<!-- a note\nover lines -->\n<!-- agentfoo -->\n<!-- Agent:x -->\n"},
        NoComponentCase{"far_agent", "<!--               agent:x -->\n"},
        NoComponentCase{"unterminated", "<!-- agent:x\n"}),
    [](const auto& info) { return std::string(info.param.label); });

struct ErrorCase {
  const char* label;
  const char* text;
  ComponentParseError expected;
  const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.label; }

class ParseErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ParseErrors, ReportTheVariantAndItsMessage) {
  const auto& c = GetParam();
  auto parsed = parse_components(c.text);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error(), c.expected) << parsed.error().debug();
  EXPECT_EQ(parsed.error().message(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseErrors,
    ::testing::Values(
        ErrorCase{"crossed", "<!-- agent:a -->\n<!-- agent:b -->\n<!-- /agent:a -->\n<!-- /agent:b -->\n",
                  {Kind::Mismatched, "", "b", "a"}, "mismatched component: opened 'b' but closed 'a'"},
        ErrorCase{"unmatched", "x\n<!-- /agent:done -->\n", {Kind::UnmatchedClose, "done", "", ""},
                  "closing marker for component 'done' without matching open marker"},
        ErrorCase{"unclosed_second", "<!-- agent:a -->\n<!-- agent:queue -->\n", {Kind::Unclosed, "queue", "", ""},
                  "unclosed component: <!-- agent:queue --> without matching close"},
        ErrorCase{"space_after_agent", "<!-- agent: exchange -->\n", {Kind::InvalidName, "", "", ""},
                  "invalid component name: ''"},
        ErrorCase{"underscore", "<!-- agent:my_part -->\n", {Kind::InvalidName, "my_part", "", ""},
                  "invalid component name: 'my_part'"},
        ErrorCase{"close_with_words", "<!-- agent:done -->\n<!-- /agent:done extra -->\n",
                  {Kind::InvalidName, "done extra", "", ""}, "invalid component name: 'done extra'"},
        ErrorCase{"leading_hyphen", "<!-- agent:-x -->\n", {Kind::InvalidName, "-x", "", ""},
                  "invalid component name: '-x'"},
        ErrorCase{"quote_after_marker", "<!-- /agent:x --> \"quoted\"\n", {Kind::UnmatchedClose, "x", "", ""},
                  "closing marker for component 'x' without matching open marker"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ParseComponents, MarkersOnOneLineParse) {
  std::string text = "<!-- agent:a -->x<!-- /agent:a -->";
  auto parsed = parse_components(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->front().content(text), "x");
}

TEST(ParseComponents, AnOpeningMarkerWithoutItsTerminatorTakesTheNextOne) {
  std::string text = "<!-- agent:a\nk=v -->\nbody\n<!-- /agent:a -->\n";
  auto parsed = parse_components(text);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 1u);
  EXPECT_EQ(parsed->front().name, "a");
  EXPECT_EQ(parsed->front().attrs.at("k"), "v");
  EXPECT_EQ(parsed->front().content(text), "body\n");
}

TEST(ParseComponents, ErrorCarriesContextAsAGeneralError) {
  auto parsed = parse_components_or_error("<!-- agent:a -->\n");
  ASSERT_FALSE(parsed);
  auto error = std::move(parsed).error().context("failed to parse components");
  EXPECT_EQ(error.single_line(),
            "failed to parse components: unclosed component: <!-- agent:a --> without matching close");
}

struct AttrCase {
  const char* text;
  Attributes expected;
};

TEST(ParseMarkerAttributes, Table) {
  std::vector<AttrCase> cases = {
      {"a=1 b='x y' c=\"\" d e=", {{"a", "1"}, {"b", "x y"}, {"d", ""}}},
      {"k=1 k=2", {{"k", "2"}}},
      {"a='x'b=2", {{"a", "x"}, {"b", "2"}}},
      {"=v", {}},
      {"", {}},
      {"archive=\"done archive.md", {{"archive", "done archive.md"}}},
      {"k=1 k=", {{"k", "1"}}},
      {"x\"y=1", {{"x\"y", "1"}}},
      {"  a\u00A0b=c  ", {{"a", ""}, {"b", "c"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_marker_attributes(c.text), c.expected) << c.text;
}

TEST(FindQuotedSpans, Table) {
  struct Case {
    const char* text;
    std::vector<ByteRange> expected;
  };
  std::vector<Case> cases = {
      {"no quotes\n", {}},
      {"a \"b\" c \"d\"\n", {{2, 5}, {8, 11}}},
      {"open \"x\r\nnext \"y\" z", {{5, 7}, {14, 17}}},
      {"esc \"a\\\"b\" t", {{4, 10}}},
      {"'single' `tick`", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(find_quoted_spans(c.text), c.expected) << c.text;
}

TEST(MarkerBodies, BoundaryAndAgentTests) {
  EXPECT_TRUE(is_boundary_comment_body(" agent:boundary:x "));
  EXPECT_TRUE(is_boundary_comment_body("agent:  boundary:x"));
  EXPECT_TRUE(is_boundary_comment_body("/agent:boundary:x"));
  EXPECT_FALSE(is_boundary_comment_body("agent:boundaryx"));
  EXPECT_TRUE(is_agent_marker_body(" agent: exchange "));
  EXPECT_TRUE(is_agent_marker_body("agent:done archive=x"));
  EXPECT_TRUE(is_agent_marker_body("/agent:done"));
  EXPECT_FALSE(is_agent_marker_body("/agent:done extra"));
  EXPECT_FALSE(is_agent_marker_body("agent:my_part"));
  EXPECT_FALSE(is_agent_marker_body("note"));
}

TEST(MarkerOpeners, FoundWhereverTheParserWouldReadOne) {
  const std::pair<std::string_view, bool> cases[] = {
      {"a <!-- /agent:backlog --> b", true},
      {"<!-- agent:x", true},  // unterminated: the parser would close it at a later "-->"
      {"<!--   /agent:review", true},
      {"<!--agent:boundary:1 -->", true},
      {"<!-- note --> and --> alone", false},
      {"agent:backlog without an opener", false},
      {"<!-- a long plain comment before agent: -->", false},  // beyond the parser's window
      {"", false},
  };
  for (const auto& [text, found] : cases) EXPECT_EQ(contains_agent_marker_opener(text), found) << text;
}

}  // namespace
}  // namespace tavrin::element
