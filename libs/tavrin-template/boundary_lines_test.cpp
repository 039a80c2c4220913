#include "tavrin-template/boundary_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::template_ {
namespace {

std::vector<std::string> walk(std::string_view text) {
  LineCursor cursor{text};
  std::vector<std::string> out;
  while (auto line = next_line_without_boundary_marker(cursor)) out.emplace_back(*line);
  return out;
}

TEST(NextLineWithoutBoundaryMarker, SkipsMarkerLinesAndKeepsTheRestUntrimmed) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a\n", {"a"}},
      {"a\r\n  b \n\nc", {"a", "  b ", "", "c"}},
      {"x\n  <!-- agent:boundary:0123abcd -->\r\ny\n<!-- agent:boundary:", {"x", "y"}},
      {"<!-- agent:boundary -->\n", {"<!-- agent:boundary -->"}},
  };
  for (const auto& c : cases) EXPECT_EQ(walk(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace tavrin::template_
