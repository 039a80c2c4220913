#include "tavrin-element/leaked_lines.hpp"

#include <gtest/gtest.h>

namespace tavrin::element {
namespace {

bool never(std::string_view, std::string_view) { return false; }

TEST(StripLeakedResponseLines, Table) {
  const std::string base = "# Doc\n\nuser text\n";
  const std::string response = "### Re: x\n\nDone.\nAll good.\n";
  struct Case {
    const char* label;
    std::string current;
    std::optional<LeakedLinesRemoval> expected;
  };
  std::vector<Case> cases = {
      {"two_lines", base + "Done.\r\nAll good.\n", LeakedLinesRemoval{base, 2}},
      {"one_line", base + "Done.\n", std::nullopt},
      {"blank_lines_stay", base + "Done.\n\nAll good.\n", LeakedLinesRemoval{base + "\n", 2}},
      {"scattered_user_line", "# Doc\n\nDone.\nuser text\nmore\nAll good.\n", std::nullopt},
      {"unchanged", base, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(strip_leaked_response_lines(base, c.current, response, never), c.expected) << c.label;
  }
  EXPECT_EQ(strip_leaked_response_lines("Done.\n", "Done.\nx\nDone.\nAll good.\n", response, never),
            (LeakedLinesRemoval{"Done.\nx\n", 2}));
  EXPECT_EQ(strip_leaked_response_lines(base, base + "Done.\nAll good.\n", "  \n", never), std::nullopt);
  auto present = [](std::string_view, std::string_view) { return true; };
  EXPECT_EQ(strip_leaked_response_lines(base, base + "Done.\nAll good.\n", response, present), std::nullopt);
}

std::string doc(std::string_view content) {
  return "<!-- agent:exchange -->\n" + std::string(content) + "<!-- /agent:exchange -->\n";
}

TEST(OperatorPromptDrift, Table) {
  const std::string G = "\u276F ";
  EXPECT_EQ(exchange_prompt_texts(G + "fix it\n\u276F\nplain prose.\n"),
            (std::vector<std::string>{"fix it", ""}));
  EXPECT_EQ(normalize_prompt_text(" \u276F\u276F Fix   The\tParser "), "fix the parser");
  EXPECT_TRUE(exchange_has_operator_prompt_drift(doc(G + "a\n"), doc(G + "a\n" + G + "a\n"), std::nullopt));
  EXPECT_FALSE(exchange_has_operator_prompt_drift(doc(G + "a\n"), doc(G + "a\n"), std::nullopt));
  EXPECT_FALSE(exchange_has_operator_prompt_drift(doc(""), doc(G + "Fix  the PARSER\n"), "\u276F fix the parser"));
  EXPECT_TRUE(exchange_has_operator_prompt_drift(doc(""), doc(G + "deploy\n"), "ship"));
  EXPECT_FALSE(exchange_has_operator_prompt_drift(doc(""), doc(G + "the parser must fix\n"), "fix parser"));
  EXPECT_TRUE(exchange_has_operator_prompt_drift(doc(""), doc("\u276F\n"), "fix parser"));
  EXPECT_TRUE(exchange_has_operator_prompt_drift("plain", doc(""), std::nullopt));
}

}  // namespace
}  // namespace tavrin::element
