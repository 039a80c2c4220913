#include "tavrin-document/compact_timestamp.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tavrin::document {
namespace {

TEST(CompactTimestamp, FormatsCalendarDates) {
  struct Case {
    std::uint64_t seconds;
    const char* expected;
  };
  const Case cases[] = {
      {0, "19700101-000000"},
      {951782400, "20000229-000000"},  // leap day of a year divisible by 400
      {951868800, "20000301-000000"},
      {4102444799, "20991231-235959"},
      {4107542400, "21000301-000000"},  // 2100 is not a leap year: Feb 28 is followed by Mar 1
      {1767225600, "20260101-000000"},
      {1709164800 + 3723, "20240229-010203"},
      {253402300800ULL, "100000101-000000"},  // five-digit year
  };
  for (const auto& c : cases) EXPECT_EQ(format_utc_timestamp(c.seconds), c.expected) << c.seconds;
}

TEST(CompactTimestamp, LargestInputIsFastAndWellFormed) {
  const std::string text = format_utc_timestamp(std::numeric_limits<std::uint64_t>::max());
  ASSERT_GT(text.size(), 15u);
  EXPECT_EQ(text.substr(text.size() - 7), "-070015");
}

}  // namespace
}  // namespace tavrin::document
