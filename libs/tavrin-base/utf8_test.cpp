#include "tavrin-base/utf8.hpp"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(Utf8, Validation) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},          {"plain ascii", true},   {"\xC3\xA9", true},        {"\xE2\x82\xAC", true},
      {"\xF0\x9F\x98\x80", true}, {"\xC3", false},  {"\xC0\xAF", false},       {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false}, {"\xFF", false}, {"\xE0\x80\x80", false},  {"a\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace tavrin
