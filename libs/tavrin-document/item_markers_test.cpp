#include "tavrin-document/item_markers.hpp"

#include <gtest/gtest.h>

namespace tavrin::document {
namespace {

#define PIN "\xf0\x9f\x93\x8c"
#define WIP "\xf0\x9f\x9a\xa7"
#define SKIP "\xe2\x8f\xad\xef\xb8\x8f"
#define SKIP_BARE "\xe2\x8f\xad"

TEST(ItemMarkers, StrippingTable) {
  struct Case {
    std::string text;
    std::string without_progress;  // strip_in_progress_and_skip_markers
    std::string without_markers;   // strip_pin_and_priority_markers
  };
  const Case cases[] = {
      {"  " WIP " " PIN "  Fix parser", PIN " Fix parser", "Fix parser"},
      {"**prioritized**:pin:task", "**prioritized** :pin: task", "task"},
      {SKIP " " WIP, "", ""},
      {PIN, PIN, ""},
      {"Fix " PIN " parser", "Fix " PIN " parser", "Fix " PIN " parser"},
      {SKIP_BARE " word", SKIP_BARE " word", SKIP_BARE " word"},
      {" ab ", "ab", "ab"},
      {PIN PIN "x", PIN " " PIN " x", "x"},
      {"\xe3\x80\x80" WIP "\xc2\xa0task", "task", "task"},  // Unicode white space around markers
      {"**pin**word", "**pin** word", "word"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(strip_in_progress_and_skip_markers(c.text), c.without_progress) << c.text;
    EXPECT_EQ(strip_pin_and_priority_markers(c.text), c.without_markers) << c.text;
  }
}

TEST(ItemMarkers, LeadingMarker) {
  EXPECT_TRUE(has_leading_marker(PIN " " WIP " word", WIP));
  EXPECT_TRUE(has_leading_marker(" " WIP "word", WIP));
  EXPECT_FALSE(has_leading_marker(SKIP " " WIP " word", WIP));
  EXPECT_FALSE(has_leading_marker("word " WIP, WIP));
  EXPECT_TRUE(has_leading_marker("_prioritized_ " SKIP, SKIP));
  EXPECT_FALSE(has_leading_marker("", WIP));
}

}  // namespace
}  // namespace tavrin::document
