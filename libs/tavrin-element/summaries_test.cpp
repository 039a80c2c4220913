#include "tavrin-element/summaries.hpp"

#include <gtest/gtest.h>

namespace tavrin::element {
namespace {

TEST(ResponseHeadingSummary, Table) {
  std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"### Re: Fix the parser \u2014 follow-up (HEAD)\nbody", "Fix the parser"},
      {"## Re: (HEAD)\n", std::nullopt},
      {"#### Re:\r\nx", std::nullopt},
      {"  plain text  \n", "plain text"},
      {"Re: Review \u2014 part 1 \u2014 part 2", "Review"},
      {"### Re: " + std::string(130, 'a'), std::string(117, 'a') + "..."},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(response_heading_summary(in), out) << in;
}

TEST(ShortenTo120Chars, CountsCharactersNotBytes) {
  std::string wide;
  for (int i = 0; i < 120; ++i) wide += "\u00e9";
  EXPECT_EQ(shorten_to_120_chars(wide), wide);
  auto cut = shorten_to_120_chars(wide + "x");
  EXPECT_EQ(cut.size(), 117u * 2 + 3);
  EXPECT_TRUE(cut.ends_with("\u00e9..."));
}

TEST(CollapseWhiteSpace, Table) {
  EXPECT_EQ(collapse_white_space(" a\t b\n\nc "), "a b c");
  EXPECT_EQ(collapse_white_space(" \u3000 "), "");
  EXPECT_EQ(collapse_white_space("a\u00A0b"), "a b");
}

}  // namespace
}  // namespace tavrin::element
