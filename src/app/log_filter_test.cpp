#include "app/log_filter.hpp"

#include <gtest/gtest.h>

namespace tavrin::app {
namespace {

using trace::Level;

TEST(LogFilter, Directives) {
  struct Case {
    std::string value;
    Level level;
    std::string target;
    bool enabled;
  };
  const Case cases[] = {
      {"debug", Level::kDebug, "tavrin", true},
      {"debug", Level::kTrace, "tavrin", false},
      {"info", Level::kWarn, "anything::else", true},
      {"tavrin=trace", Level::kTrace, "tavrin::sync", true},
      {"tavrin=trace", Level::kError, "other", false},
      {"warn,tavrin::sync=debug", Level::kDebug, "tavrin::sync", true},
      {"warn,tavrin::sync=debug", Level::kDebug, "tavrin::syncer", false},
      {"warn,tavrin::sync=debug", Level::kWarn, "tavrin::syncer", true},
      {"tavrin=off", Level::kError, "tavrin", false},
      {"tavrin[run{file=a}]=info", Level::kInfo, "tavrin", true},
      {",,debug,", Level::kDebug, "x", true},
      {"", Level::kError, "tavrin", false},
  };
  for (const auto& c : cases) {
    auto filter = LogFilter::parse(c.value);
    ASSERT_TRUE(filter) << c.value;
    EXPECT_EQ(filter->enabled(c.level, c.target), c.enabled) << c.value << " " << c.target;
  }
}

TEST(LogFilter, InvalidValuesAreRefusedWhole) {
  for (const char* value : {"tavrin=debug,foo==bar", "tavrin=loud", "a b=info", "x[unclosed=info"})
    EXPECT_FALSE(LogFilter::parse(value)) << value;
  EXPECT_TRUE(LogFilter::fallback().enabled(Level::kDebug, "anything"));
  EXPECT_FALSE(LogFilter::fallback().enabled(Level::kTrace, "anything"));
}

}  // namespace
}  // namespace tavrin::app
