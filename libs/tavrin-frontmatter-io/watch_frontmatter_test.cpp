#include "tavrin-frontmatter-io/watch_frontmatter.hpp"

#include <gtest/gtest.h>

namespace tavrin::frontmatter {
namespace {

TEST(WatchFrontmatterOf, ReadsWriteModeAndStreamSettings) {
  struct Case {
    std::string name;
    std::string text;
    std::optional<std::string> write_mode, target;
    std::optional<std::uint64_t> interval;
  };
  const Case cases[] = {
      {"no frontmatter", "# doc\n", {}, {}, {}},
      {"merge", "---\ntavrin_write: merge\n---\n", "merge", {}, {}},
      {"crdt with stream",
       "---\ntavrin_write: crdt\ntavrin_stream:\n  target: pane\n  interval: 75\n---\nbody\n",
       "crdt",
       "pane",
       75},
      {"stream without write mode", "---\ntavrin_stream:\n  interval: 10\n---\n", {}, {}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto fm = watch_frontmatter_of(c.text);
    ASSERT_TRUE(fm.has_value()) << fm.error().message();
    EXPECT_EQ(fm->write_mode, c.write_mode);
    EXPECT_EQ(fm->stream_target, c.target);
    EXPECT_EQ(fm->stream_interval, c.interval);
  }
}

TEST(WatchFrontmatterOf, FailsWhenTheFrontmatterDoesNotParse) {
  EXPECT_FALSE(watch_frontmatter_of("---\ntavrin_write: merge\n").has_value());
  EXPECT_FALSE(watch_frontmatter_of("---\ntavrin_write: sideways\n---\n").has_value());
}

}  // namespace
}  // namespace tavrin::frontmatter
