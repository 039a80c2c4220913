#include "tavrin-queue/queue_key_lines.hpp"

#include <gtest/gtest.h>

namespace tavrin::queue {
namespace {

TEST(QueueKeyLines, DropsControlLinesAndNormalizesLineEnds) {
  struct Case {
    const char* name;
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"control lines go, indented too", "a\nqueue: on\n  queue_active: true\nb\n", "a\nb"},
      {"crlf ends and no final line feed", "a\r\nqueue:x\r\nb", "a\nb"},
      {"keys must begin the line's text", "my queue: x\nqueues: y\n", "my queue: x\nqueues: y"},
      {"blank lines stay", "\n\nqueue:\n\n", "\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(drop_queue_key_lines(c.text), c.expected) << c.name;
}

}  // namespace
}  // namespace tavrin::queue
