#include "tavrin-base/white_space.hpp"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(WhiteSpace, FollowsTheUnicodeProperty) {
  for (char32_t cp : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085', U'\u00A0', U'\u1680',
                      U'\u2000', U'\u200A', U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'})
    EXPECT_TRUE(is_white_space(cp)) << static_cast<unsigned>(cp);
  // Format characters and other controls are not white space.
  for (char32_t cp : {U'\u200B', U'\u180E', U'\uFEFF', U'\x1c', U'\0', U'a', U'\u00B7'})
    EXPECT_FALSE(is_white_space(cp)) << static_cast<unsigned>(cp);
}

TEST(WhiteSpace, TrimsMultiByteSpacesAndKeepsInvalidBytes) {
  EXPECT_EQ(trim_white_space("\u3000\u00A0 x y\u2029\r\n"), "x y");
  EXPECT_EQ(trim_white_space("\xC2"), "\xC2");           // truncated sequence stays
  EXPECT_EQ(trim_end_white_space("a\xE3\x80"), "a\xE3\x80");
  EXPECT_EQ(trim_white_space("\u200Bx"), "\u200Bx");
  EXPECT_TRUE(is_all_white_space(""));
  EXPECT_TRUE(is_all_white_space(" \u3000\n"));
  EXPECT_FALSE(is_all_white_space(" .\n"));
  EXPECT_EQ(find_white_space("ab\u00A0c d"), 2u);
  EXPECT_EQ(find_white_space("abc"), std::string_view::npos);
  EXPECT_EQ(ascii_lowercase("ÄbC"), "Äbc");
}

}  // namespace
}  // namespace tavrin
