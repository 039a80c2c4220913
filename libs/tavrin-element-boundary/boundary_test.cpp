#include "tavrin-element-boundary/boundary.hpp"

#include <gtest/gtest.h>

namespace tavrin::element_boundary {
namespace {

TEST(NewBoundaryHexId, EightLowerCaseHexDigits) {
  auto a = new_boundary_hex_id();
  auto b = new_boundary_hex_id();
  EXPECT_NE(a, b);
  for (const auto& id : {a, b}) {
    ASSERT_EQ(id.size(), 8u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
  }
  auto slugged = new_boundary_id("Fix it");
  EXPECT_EQ(slugged.size(), 15u);
  EXPECT_EQ(slugged.substr(8), ":fix-it");
}

TEST(BoundaryIdWithSlug, Table) {
  struct Case {
    std::optional<std::string_view> label;
    std::string expected;
  };
  std::vector<Case> cases = {
      {std::nullopt, "3f2a9c1b"},
      {"", "3f2a9c1b"},
      {"!!!", "3f2a9c1b:"},
      {"Fix the login form now", "3f2a9c1b:fix-the-login"},
      {"  --Review: API docs --", "3f2a9c1b:review-api-docs"},
      {"internationalization-report", "3f2a9c1b:internationalization"},
      {"Größe prüfen, bitte jetzt", "3f2a9c1b:größe-prüfen-bitt"},
      {"Ünïcode", "3f2a9c1b:ünïcode"},
      {"v2 \u0661\u0662 \u00bd", "3f2a9c1b:v2-\u0661\u0662-\u00bd"},
      {"ab\xff" "cd", "3f2a9c1b:ab-cd"},
  };
  for (const auto& c : cases) EXPECT_EQ(boundary_id_with_slug("3f2a9c1b", c.label), c.expected);
  // A cut inside a multi-byte character cuts before it.
  EXPECT_EQ(boundary_id_with_slug("x", "aaaaaaaaaaaaaaaaaaaé"), "x:aaaaaaaaaaaaaaaaaaa");
}

TEST(BoundaryMarkerText, Form) { EXPECT_EQ(boundary_marker_text("ab:c"), "<!-- agent:boundary:ab:c -->"); }

TEST(StripBoundaryMarkers, Table) {
  struct Case {
    std::string input;
    std::string expected;
    std::size_t removed;
  };
  std::vector<Case> cases = {
      {"a\n  <!-- agent:boundary:1 -->  \nb\n", "a\nb\n", 1},
      {"text <!-- agent:boundary:3f2a9c1b -->\n", "text \n", 1},
      {"a <!-- agent:boundary:x --> b", "a  b", 1},
      {"<!-- agent:boundary:x-->\n", "<!-- agent:boundary:x-->\n", 0},
      {"<!-- agent:boundary:x --><!-- agent:boundary:y -->\r\nz", "z", 2},
      {"```\n<!-- agent:boundary:x -->\n```\n<!-- agent:boundary:y -->\n", "```\n<!-- agent:boundary:x -->\n```\n", 1},
      {"plain\r\n  \nno markers", "plain\r\n  \nno markers", 0},
      {"<!-- agent:boundary:x --> <!-- agent:boundary:", " <!-- agent:boundary:", 1},
  };
  for (const auto& c : cases) {
    auto out = strip_boundary_markers_counted(c.input);
    EXPECT_EQ(out.text, c.expected) << c.input;
    EXPECT_EQ(out.removed, c.removed) << c.input;
  }
}

TEST(FindBoundaryId, SkipsCodeAndReadsComponents) {
  std::string text =
      "<!-- agent:exchange -->\n```\n<!-- agent:boundary:incode -->\n```\n<!-- agent:boundary: real:id  -->\n"
      "<!-- /agent:exchange -->\n<!-- agent:exchange -->\n<!-- agent:boundary:second -->\n<!-- /agent:exchange -->\n";
  EXPECT_EQ(find_boundary_id_in_range(text, 0, text.size()), "real:id");
  EXPECT_EQ(find_component_boundary_id(text, "exchange"), "real:id");
  EXPECT_EQ(find_component_boundary_id(text, "backlog"), std::nullopt);
  EXPECT_EQ(find_component_boundary_id("<!-- agent:exchange -->\n", "exchange"), std::nullopt);
  EXPECT_EQ(find_boundary_id_in_range("<!-- agent:boundary:open\n", 0, 25), std::nullopt);
  EXPECT_EQ(find_boundary_id_in_range("<!-- agent:boundary: -->", 0, 24), "");
  EXPECT_EQ(find_boundary_id_in_range("<!-- agent:boundary:a\nb -->", 0, 27), "a\nb");
}

TEST(SplitExchangeSections, HeadResponsesTail) {
  auto s = split_exchange_sections("intro\n## Re: a\nx\n### Re: b\ny\n<!-- agent:boundary:1 -->\nnext");
  EXPECT_EQ(s.head, "intro\n");
  EXPECT_EQ(s.responses, (std::vector<std::string>{"## Re: a\nx\n", "### Re: b\ny\n"}));
  EXPECT_EQ(s.tail, "next\n");
}

TEST(SplitExchangeSections, CrLfAndSecondBoundary) {
  auto s = split_exchange_sections("h\r\n#### Re: c\r\n<!-- agent:boundary:1 -->\r\nt\r\n<!-- agent:boundary:2 -->\nu\n");
  EXPECT_EQ(s.head, "h\n");
  EXPECT_EQ(s.responses, (std::vector<std::string>{"#### Re: c\n"}));
  EXPECT_EQ(s.tail, "t\nu\n");
}

TEST(SplitExchangeSections, BoundaryInsideAFenceIsText) {
  auto s = split_exchange_sections("### Re: a\n```\n<!-- agent:boundary:1 -->\n```\nafter\n");
  EXPECT_EQ(s.responses, (std::vector<std::string>{"### Re: a\n```\n<!-- agent:boundary:1 -->\n```\nafter\n"}));
  EXPECT_EQ(s.tail, "");
  EXPECT_EQ(split_exchange_sections(""), ExchangeSections{});
}

TEST(SplitExchangeSections, ResponseHeadingInsideAFenceIsText) {
  const std::string quoted = "## Re: a\nSee:\n~~~md\n## Re: quoted\n~~~\n```\n### Re: also quoted\n```\n";
  auto s = split_exchange_sections("intro\n```\n## Re: not yet\n```\n" + quoted + "## Re: b\nend\n");
  EXPECT_EQ(s.head, "intro\n```\n## Re: not yet\n```\n");
  EXPECT_EQ(s.responses, (std::vector<std::string>{quoted, "## Re: b\nend\n"}));
}

}  // namespace
}  // namespace tavrin::element_boundary
