#include "tavrin-base/error.hpp"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

Result<int> parse_positive(int v) {
  if (v <= 0) return fail("value must be positive");
  return v;
}

Result<int> doubled(int v) {
  int x = TAVRIN_TRY_CTX(parse_positive(v), "failed to double");
  return x * 2;
}

TEST(Error, ReportForms) {
  struct Case {
    Error error;
    std::string expected;
  };
  std::vector<Case> cases = {
      {Error("plain"), "plain"},
      {Error("inner").context("outer"), "outer\n\nCaused by:\n    inner"},
      {Error("multi\nline").context("outer"), "outer\n\nCaused by:\n    multi\n    line"},
      {Error("c").context("b").context("a").context("top"),
       "top\n\nCaused by:\n    0: a\n    1: b\n    2: c"},
      {Error("x\ny").context("a").context("top"), "top\n\nCaused by:\n    0: a\n    1: x\n       y"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.report(), c.expected);
}

TEST(Error, TryPropagatesWithContext) {
  EXPECT_EQ(doubled(4).value(), 8);
  auto bad = doubled(-1);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().single_line(), "failed to double: value must be positive");
}

}  // namespace
}  // namespace tavrin
