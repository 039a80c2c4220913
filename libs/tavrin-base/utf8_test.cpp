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

namespace tavrin {
namespace {

TEST(Utf8, LossyAndDecodeReplaceEachBadByte) {
  EXPECT_EQ(utf8_lossy("a\xff" "b\xC3"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(utf8_lossy("\xE2\x82\xAC"), "\xE2\x82\xAC");
  EXPECT_EQ(decode_utf8("a\xE2\x82\xAC\xF0\x9F\x98\x80\xC0"), (std::u32string{U'a', U'\u20AC', U'\U0001F600', 0xFFFD}));
  EXPECT_EQ(first_invalid_utf8("ok\xED\xA0\x80"), 2u);
  std::string out;
  for (char32_t cp : {U'a', U'\u00E9', U'\u20AC', U'\U0001F600', char32_t(0xD800), char32_t(0x110000)}) append_utf8(out, cp);
  EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tavrin
