#include "tavrin-markdown-lossless/append_conflicts.hpp"

#include <gtest/gtest.h>

namespace tavrin::markdown_lossless {
namespace {

TEST(AppendConflicts, Cases) {
  struct Case {
    const char* name;
    std::string merged;
    std::string expected;
    bool conflicts;
  };
  const Case cases[] = {
      {"no hunk", "a\nb\n", "a\nb\n", false},
      {"empty", "", "", false},
      {"append on both sides, no base lines",
       "a\n<<<<<<< agent-response\nours 1\nours 2\n||||||| original\n=======\ntheirs\n>>>>>>> your-edits\nz\n",
       "a\nours 1\nours 2\ntheirs\nz\n", false},
      {"blank base lines", "<<<<<<< agent-response\no\n||||||| original\n\n   \n=======\nt\n>>>>>>> your-edits\n",
       "o\nt\n", false},
      {"two-way hunk without a base section", "<<<<<<< x\no\n=======\nt\n>>>>>>> y\n", "o\nt\n", false},
      {"true conflict stays marked",
       "<<<<<<< agent-response\no\n||||||| original\nbase\n=======\nt\n>>>>>>> your-edits\n",
       "<<<<<<< agent-response\no\n||||||| original\nbase\n=======\nt\n>>>>>>> your-edits\n", true},
      {"several hunks",
       "<<<<<<< agent-response\no1\n||||||| original\n=======\nt1\n>>>>>>> your-edits\nmid\n"
       "<<<<<<< agent-response\no2\n||||||| original\nb\n=======\nt2\n>>>>>>> your-edits\n",
       "o1\nt1\nmid\n<<<<<<< agent-response\no2\n||||||| original\nb\n=======\nt2\n>>>>>>> your-edits\n", true},
      {"seven < without a label is text", "<<<<<<<\nx\n", "<<<<<<<\nx\n", false},
      {"no final line feed", "<<<<<<< agent-response\no\n||||||| original\n=======\nt\n>>>>>>> your-edits", "o\nt", false},
      {"unterminated hunk", "<<<<<<< agent-response\no\n=======\nt\n", "o\nt\n", false},
      {"CRLF lines keep their endings",
       "a\r\n<<<<<<< agent-response\r\no\r\n||||||| original\r\n=======\r\nt\r\n>>>>>>> your-edits\r\nz\r\n",
       "a\r\no\r\nt\r\nz\r\n", false},
      {"CRLF true conflict writes CRLF markers",
       "<<<<<<< agent-response\r\no\r\n||||||| original\r\nb\r\n=======\r\nt\r\n>>>>>>> your-edits\r\n",
       "<<<<<<< agent-response\r\no\r\n||||||| original\r\nb\r\n=======\r\nt\r\n>>>>>>> your-edits\r\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = resolve_append_conflicts(c.merged);
    EXPECT_EQ(r.text, c.expected);
    EXPECT_EQ(r.conflicts_remain, c.conflicts);
  }
}

}  // namespace
}  // namespace tavrin::markdown_lossless
