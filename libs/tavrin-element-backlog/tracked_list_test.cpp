#include "tavrin-element-backlog/tracked_list.hpp"

#include <gtest/gtest.h>

namespace tavrin::backlog {
namespace {

struct RenderCase {
  const char* body;
  const char* rendered;
};

TEST(TrackedList, RendersBodiesCanonically) {
  const RenderCase cases[] = {
      {"", ""},
      {"- [ ] [#Ab12] Text   ", "- [ ] [#ab12] Text"},
      {"- plain", "- [ ] [#] plain"},
      {"- [ ] [#a_b] text", "- [ ] [#] [#a_b] text"},
      {"1.  [X]  \xF0\x9F\x9A\xA7 \xF0\x9F\x9A\xA7 [#k3x9] Ship it", "1. [x] \xF0\x9F\x9A\xA7 [#k3x9] Ship it"},
      {"- a\n7. b\n- c\n", "1. [ ] [#] a\n2. [ ] [#] b\n3. [ ] [#] c\n"},
      {"- [ ] [#a] x\r\n", "- [ ] [#a] x\n"},
      {"text\r\n", "text\r\n"},
      {"- [/Release_2] ship\n", "- [/release_2] [#] ship\n"},
      {"- [~] [#a] tilde\n", "- [ ] [#a] tilde\n"},
      {"- [ ] [#a] x\n\n  detail\n\n- [ ] [#b] y\n\ntext\n", "- [ ] [#a] x\n\n  detail\n\n- [ ] [#b] y\n\ntext\n"},
      {"- [ ] [#a] x\n\n\ntext\n", "- [ ] [#a] x\n\n\ntext\n"},
      {"- [ ] [#a] x", "- [ ] [#a] x"},
      {"- [ ] [#a] x\n\r\n", "- [ ] [#a] x\n\r\n"},
      {"99999999999999999999. [ ] x\n", "99999999999999999999. [ ] x\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(render_tracked_items(parse_tracked_items(c.body)), c.rendered) << c.body;
    // Canonical output is a fixed point.
    EXPECT_EQ(render_tracked_items(parse_tracked_items(c.rendered)), c.rendered) << c.rendered;
  }
}

TEST(TrackedList, CutsOneRepeatedOwnTagPerParse) {
  const std::string once = render_tracked_items(parse_tracked_items("- [x] [#k3x9] done [#K3X9] and [#k3x9]"));
  EXPECT_EQ(once, "- [x] [#k3x9] done and [#k3x9]");
  EXPECT_EQ(render_tracked_items(parse_tracked_items(once)), "- [x] [#k3x9] done and");
}

TEST(TrackedList, ParsesItemLines) {
  auto item = parse_item_line("- [/Release_2] ship");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->state, ItemState::Gated);
  EXPECT_EQ(item->gate_type, "release_2");

  item = parse_item_line("- [/ ] ship");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->state, ItemState::Open);
  EXPECT_EQ(item->text, "[/ ] ship");

  item = parse_item_line("- [#] text");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->id, "");
  EXPECT_EQ(item->text, "text");

  item = parse_item_line("1.  [X]  \xF0\x9F\x9A\xA7 [#k3x9] Ship it");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->marker, ListMarker::Ordered);
  EXPECT_EQ(item->number, 1u);
  EXPECT_TRUE(item->in_progress);
  EXPECT_EQ(item->state, ItemState::Done);

  for (const char* line : {"1.x", "1.", "1) x", "* [ ] x", "+ x", "  - [ ] x", "-", "-x", ""})
    EXPECT_FALSE(parse_item_line(line)) << line;
}

TEST(TrackedList, SplitsContinuationAndBlankRuns) {
  const auto entries = parse_tracked_items("- [ ] [#a] x\n\n  detail\n\n- [ ] [#b] y\n\ntext\n");
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].item.continuation, "\n  detail\n");
  EXPECT_EQ(entries[1].text, "\n");
  EXPECT_EQ(entries[2].item.id, "b");
  EXPECT_EQ(entries[3].text, "\n");
  EXPECT_EQ(entries[4].text, "text\n");
}

TEST(TrackedList, ViewSplitsLeadItemsTail) {
  const auto view = tracked_items_with_text("intro\n- [ ] [#a] x\nmiddle\n- [ ] [#b] y\nend\n");
  EXPECT_EQ(view.lead, "intro\n");
  ASSERT_EQ(view.items.size(), 2u);
  EXPECT_EQ(view.tail, "end\n");
  EXPECT_EQ(tracked_items_with_text("just text\n").lead, "just text\n");
}

TEST(TrackedList, NormalizesIdsAndReadsPriority) {
  EXPECT_EQ(normalize_item_id("  ##AbC-1 "), "abc-1");
  EXPECT_EQ(normalize_item_id("#"), "");
  EXPECT_EQ(normalize_item_id("# x"), " x");
  const std::pair<const char*, int> priorities[] = {
      {"fix priority=3 soon", 3}, {"priority=0 priority=4", 4}, {"priority=12", 10}, {"priority=+2", 2},
      {"priority=-2", 10},        {"priority=005", 5},          {"priority=256", 10}, {"Priority=3", 10},
      {"(priority=3)", 10},       {"a\xC2\xA0priority=7", 7}};
  for (const auto& [text, want] : priorities) EXPECT_EQ(parse_item_priority(text), want) << text;
}

}  // namespace
}  // namespace tavrin::backlog

namespace tavrin::backlog {
namespace {

// Bodies assembled from awkward line shapes: parsing never fails, and one
// render reaches the canonical form (a second parse and render keep it).
TEST(TrackedList, RenderingReachesAFixedPoint) {
  const char* lines[] = {"- [ ] [#a] x", "1.  [X]  [#B-2] y  ", "  continued", "", "\r", "text", "- plain",
                         "* [ ] [#c] star", "- [/Gate_1] \xF0\x9F\x9A\xA7 z", "12. [~] w", "\t- [ ] [#d] nested",
                         "- [#] empty tag", "- [ ] [#e_f] underscore", "- [/ ] not a gate", "- "};
  unsigned state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
  };
  for (int round = 0; round < 300; ++round) {
    std::string body;
    const unsigned count = next() % 8;
    for (unsigned i = 0; i < count; ++i) {
      body += lines[next() % std::size(lines)];
      if (next() % 5 != 0) body += '\n';
    }
    const std::string once = render_tracked_items(parse_tracked_items(body));
    EXPECT_EQ(render_tracked_items(parse_tracked_items(once)), once) << body;
  }
}

}  // namespace
}  // namespace tavrin::backlog
