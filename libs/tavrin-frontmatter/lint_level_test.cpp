#include "tavrin-frontmatter/lint_level.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavrin::frontmatter {
namespace {

TEST(LintLevelParse, WordsInAnyCaseAndRefusedValues) {
  struct Case {
    std::string text;
    std::optional<LintDialectMode> mode;
    std::string error;
  };
  const Case cases[] = {
      {"off", LintDialectMode::Off, ""},
      {"warn", LintDialectMode::Warn, ""},
      {"WARN", LintDialectMode::Warn, ""},
      {"Warn", LintDialectMode::Warn, ""},
      {"strict", LintDialectMode::Strict, ""},
      {"Error", LintDialectMode::Strict, ""},
      {" warn", std::nullopt, "invalid --lint value ` warn` (expected off|warn|strict)"},
      {"warn\n", std::nullopt, "invalid --lint value `warn\n` (expected off|warn|strict)"},
      {"OFFX", std::nullopt, "invalid --lint value `offx` (expected off|warn|strict)"},
      {"", std::nullopt, "invalid --lint value `` (expected off|warn|strict)"},
      // Only ASCII letters are folded; other bytes pass through unchanged.
      {"\xC3\x89RROR", std::nullopt, "invalid --lint value `\xC3\x89rror` (expected off|warn|strict)"},
  };
  for (const Case& c : cases) {
    auto parsed = lint_level_parse(c.text);
    if (c.mode) {
      ASSERT_TRUE(parsed.has_value()) << c.text;
      EXPECT_EQ(*parsed, *c.mode) << c.text;
    } else {
      ASSERT_FALSE(parsed.has_value()) << c.text;
      EXPECT_EQ(parsed.error().message(), c.error);
    }
  }
}

}  // namespace
}  // namespace tavrin::frontmatter
