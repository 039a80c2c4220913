#include "tavrin-document/outline.hpp"

#include <gtest/gtest.h>

namespace tavrin::document {
namespace {

TEST(BuildOutline, SectionsLinesAndTokens) {
  struct Case {
    std::string name;
    std::string body;
    std::vector<OutlineEntry> expected;
  };
  const Case cases[] = {
      {"empty body", "", {}},
      {"preamble only", "a\nb\n", {{"(preamble)", 0, 1, 3, 1}}},
      {"heading first", "## Plan\nabcd", {{"## Plan", 2, 1, 2, 1}}},
      {"one empty line before heading", "\n# H\n", {{"# H", 1, 2, 2, 0}}},
      {"two empty lines before heading", "\n\n# H", {{"(preamble)", 0, 1, 2, 1}, {"# H", 1, 3, 1, 0}}},
      {"underlined heading", "Plan\n----\nx\n", {{"## Plan", 2, 1, 4, 2}}},
      {"code is no heading", "```\n# no\n```\n# yes\n", {{"(preamble)", 0, 1, 3, 3}, {"# yes", 1, 4, 2, 0}}},
      {"heading text pieces", "# a *b* `c`   \n", {{"# a *b* `c`", 1, 1, 2, 0}}},
      {"hashes only", "#\n", {{"#", 1, 1, 2, 0}}},
      {"crlf stays in lines", "# A\r\nxy\r\n# B", {{"# A", 1, 1, 2, 1}, {"# B", 1, 3, 1, 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(build_outline(c.body), c.expected) << c.name;
}

TEST(RenderOutline, EmptyTableAndTitles) {
  EXPECT_EQ(render_outline_json({}), "[]\n");
  EXPECT_EQ(render_outline_text({}),
            "---\n"
            "Total                                       0 lines  ~    0 tokens\n");
  std::string text = render_outline_text(build_outline("Plan\n====\n#\n"));
  EXPECT_EQ(text,
            "Plan                                        2 lines  ~    1 tokens\n"
            "#                                           2 lines  ~    0 tokens\n"
            "---\n"
            "Total                                       4 lines  ~    1 tokens\n");
  // Padding counts characters, not bytes.
  EXPECT_EQ(render_outline_text({{"# \xc3\xa9", 1, 1, 1, 0}}).substr(0, 42), "\xc3\xa9" + std::string(39, ' ') + " ");
  EXPECT_EQ(render_outline_json({{"# \"q\"", 1, 1, 1, 0}}),
            "[{\"heading\":\"# \\\"q\\\"\",\"depth\":1,\"line\":1,\"lines\":1,\"tokens\":0}]\n");
}

}  // namespace
}  // namespace tavrin::document
