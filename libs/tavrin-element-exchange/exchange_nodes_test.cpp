#include "tavrin-element-exchange/exchange_nodes.hpp"

#include <gtest/gtest.h>

namespace tavrin::element_exchange {
namespace {

std::string doc(std::string_view content) {
  return "<!-- agent:exchange -->\n" + std::string(content) + "<!-- /agent:exchange -->\n";
}

TEST(BoundaryMarkerLineTracker, FencesHideMarkers) {
  FenceTracker t;
  EXPECT_TRUE(is_boundary_marker_line(t, "  <!-- agent:boundary:ab -->  \n"));
  EXPECT_TRUE(is_boundary_marker_line(t, "<!-- agent:boundary:-->"));
  EXPECT_FALSE(is_boundary_marker_line(t, "<!-- agent:boundary:"));
  EXPECT_FALSE(is_boundary_marker_line(t, "````\n"));
  EXPECT_FALSE(is_boundary_marker_line(t, "<!-- agent:boundary:ab -->\n"));
  EXPECT_FALSE(is_boundary_marker_line(t, "```\n"));  // shorter run does not close
  EXPECT_FALSE(is_boundary_marker_line(t, "<!-- agent:boundary:ab -->\n"));
  EXPECT_FALSE(is_boundary_marker_line(t, "~~~~~\n"));  // other character does not close
  EXPECT_FALSE(is_boundary_marker_line(t, "`````\n"));  // closes
  EXPECT_TRUE(is_boundary_marker_line(t, "<!-- agent:boundary:ab -->\n"));
  EXPECT_EQ(normalized_content_lines({"  a \n", "<!-- agent:boundary:x -->\n", "\n", "b"}),
            (std::vector<std::string>{"a", "b"}));
}

TEST(NormalizeExchangeResponses, Table) {
  struct Case {
    std::string content;
    std::optional<std::string> expected;
  };
  const std::string r = "### Re: a\n\nbody\n";
  std::vector<Case> cases = {
      {"\u276F q\n" + r + "<!-- agent:boundary:1 -->\n" + r + "<!-- agent:boundary:2 -->\n",
       "\u276F q\n" + r + "<!-- agent:boundary:2 -->\n"},
      {r + r + r + "\u276F q\n\u276F q\n", r + "\u276F q\n\u276F q"},
      {r + r, r.substr(0, r.size() - 1)},
      {"<!-- agent:boundary:1 -->\n" + r, std::nullopt},
      {r + "```\n<!-- agent:boundary:1 -->\n```\n<!-- agent:boundary:2 -->\n", std::nullopt},
  };
  for (const auto& c : cases) {
    auto out = normalize_exchange_responses(doc(c.content));
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, c.expected ? std::optional(doc(*c.expected)) : std::nullopt) << c.content;
  }
  EXPECT_FALSE(normalize_exchange_responses("<!-- agent:x -->\n"));
  EXPECT_EQ(*normalize_exchange_responses("plain"), std::nullopt);
}

}  // namespace
}  // namespace tavrin::element_exchange

namespace tavrin::element_exchange {
namespace {

TEST(DedupeCapturedResponseCopies, Table) {
  const std::string r = "### Re: a\n\nline one\nline two\n";
  const std::string base_without = doc("\u276F q\n");
  struct Case {
    const char* label;
    std::string baseline;
    std::string content;
    std::optional<std::string> expected;
  };
  std::vector<Case> cases = {
      {"two_identical_copies", base_without, "\u276F q\n" + r + r + "<!-- agent:boundary:1 -->\n",
       "\u276F q\n" + r + "<!-- agent:boundary:1 -->\n"},
      {"later_copy_cut_back", base_without, "### Re: a\n\nline one\n" + r + "line one\n",
       r.substr(0, r.size() - 1)},
      {"foreign_line", base_without, r + r + "foreign\n", std::nullopt},
      {"baseline_version_retained", doc("### Re: a\n\nold text\n"), "### Re: a\n\nold text\n" + r + r,
       "### Re: a\n\nold text\n" + r.substr(0, r.size() - 1)},
      {"baseline_same_as_capture", doc(r), r + r, r.substr(0, r.size() - 1)},
      {"marker_in_dropped_copy", base_without, r + "<!-- agent:boundary:9 -->\n" + r,
       r + "<!-- agent:boundary:9 -->\n"},
      {"single_copy", base_without, r, std::nullopt},
  };
  for (const auto& c : cases) {
    auto out = dedupe_captured_response_copies(doc(c.content), c.baseline, r);
    ASSERT_TRUE(out) << c.label;
    EXPECT_EQ(*out, c.expected ? std::optional(doc(*c.expected)) : std::nullopt) << c.label;
  }
  EXPECT_FALSE(dedupe_captured_response_copies(doc(r + r), "<!-- agent:x -->\n", r));
  EXPECT_EQ(*dedupe_captured_response_copies(doc(r + r), base_without, "no response nodes\n"), std::nullopt);
}

}  // namespace
}  // namespace tavrin::element_exchange
