#include <gtest/gtest.h>

#include "tavrin-document/markdown_reference.hpp"
#include "tavrin-document/session_id.hpp"

namespace tavrin::document {
namespace {

TEST(MarkdownReferencePieces, StripsQuotingAndKeepsOnlyMarkdownNames) {
  struct Case {
    std::string text;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"see `plan.md`, then", {"plan.md"}},
      {"see (notes/plan.md).", {}},  // the full stop survives the strip
      {"a.md b.MD .md x.md", {"a.md", ".md", "x.md"}},
      {"md", {}},
      // U+00A0 and U+3000 are white space too; tabs and line breaks as well.
      {"one.md\xc2\xa0two.md\xe3\x80\x80three.md\tfour.md\nfive.md", {"one.md", "two.md", "three.md", "four.md", "five.md"}},
      // Split at the blank first, then stripped: only the second half is taken.
      {"\"[{<'docs/a b.md'>}]\"", {"b.md"}},
  };
  for (const auto& c : cases) EXPECT_EQ(markdown_reference_pieces(c.text), c.pieces) << c.text;
}

TEST(CheckSessionIdForFileName, RefusesIdsThatCouldEscapeTheirFolder) {
  for (std::string_view good : {"3f2a9c1e-1b2c-4d5e-8f90-0a1b2c3d4e5f", "abc.def", "caf\xc3\xa9"}) {
    EXPECT_TRUE(check_session_id_for_file_name(good)) << good;
  }
  struct Bad {
    std::string id;
    std::string reason;
  };
  const Bad bad[] = {
      {"", "it is empty"},
      {"../etc", "it contains a path separator"},
      {"a/b", "it contains a path separator"},
      {"a\\b", "it contains a path separator"},
      {"..", "it contains `..`"},
      {"a..b", "it contains `..`"},
      {"a\x1b[31m", "it contains a control character"},
      {"a\nb", "it contains a control character"},
      {"a\xc2\x9b" "b", "it contains a control character"},
      {"a\xff", "it is not valid UTF-8"},
  };
  for (const auto& b : bad) {
    auto status = check_session_id_for_file_name(b.id);
    ASSERT_FALSE(status) << b.id;
    EXPECT_TRUE(status.error().message().ends_with(b.reason)) << status.error().message();
    // The message never carries a raw control character.
    EXPECT_EQ(status.error().message().find('\x1b'), std::string::npos);
    EXPECT_EQ(status.error().message().find("\xc2\x9b"), std::string::npos);
  }
}

}  // namespace
}  // namespace tavrin::document
