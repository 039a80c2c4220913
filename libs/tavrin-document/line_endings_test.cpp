#include "tavrin-document/line_endings.hpp"

#include <gtest/gtest.h>

namespace tavrin::document {
namespace {

TEST(LineEndings, TellsCrlfDocumentsFromOthers) {
  struct Case {
    std::string_view text;
    bool crlf;
  } cases[] = {
      {"", false},
      {"one line without an end", false},
      {"a\nb\n", false},
      {"a\r\nb\r\n", true},
      {"a\r\nb", true},
      {"a\r\nb\nc\r\n", false},  // mixed
      {"\n", false},
      {"lone \r carriage return\r\n", true},
  };
  for (const auto& c : cases) EXPECT_EQ(uses_crlf_line_endings(c.text), c.crlf) << c.text;
}

TEST(LineEndings, WritesInsertedLinesWithCrlfInACrlfDocument) {
  EXPECT_EQ(match_line_endings("a\r\nb\r\n", "new\na\r\nb\r\nmore\n"), "new\r\na\r\nb\r\nmore\r\n");
}

TEST(LineEndings, LeavesLfAndMixedDocumentsAlone) {
  EXPECT_EQ(match_line_endings("a\nb\n", "new\na\nb\n"), "new\na\nb\n");
  EXPECT_EQ(match_line_endings("a\r\nb\n", "new\na\r\nb\n"), "new\na\r\nb\n");
}

}  // namespace
}  // namespace tavrin::document
