#include "quenlet/join_cell.hpp"

#include <gtest/gtest.h>

namespace quenlet {
namespace {

TEST(JoinCell, MaximumJoinNeverLowersTheLevel) {
  ThreadSafeContext ctx;
  JoinCell<std::uint8_t> high(ctx, 4, max_level_join());
  JoinCell<std::uint8_t> low(ctx, 1, max_level_join());
  high.join(1);
  low.join(4);
  EXPECT_EQ(high.get(), 4);
  EXPECT_EQ(low.get(), 4);
}

TEST(JoinCell, JoiningTheStoredLevelInvalidatesNothing) {
  ThreadSafeContext ctx;
  JoinCell<std::uint8_t> level(ctx, 2, max_level_join());
  int runs = 0;
  auto reader = ctx.new_slot<int>([&](const ThreadSafeContext& c) {
    ++runs;
    return static_cast<int>(c.get(level.cell()));
  });
  EXPECT_EQ(ctx.get_slot(reader), 2);
  level.join(2);
  level.join(1);
  EXPECT_FALSE(ctx.is_slot_stale(reader.id));
  level.join(3);
  EXPECT_EQ(ctx.get_slot(reader), 3);
  EXPECT_EQ(runs, 2);
}

TEST(JoinCell, AJoinWithoutResultWritesNothing) {
  ThreadSafeContext ctx;
  auto never = std::make_shared<const JoinCell<std::uint8_t>::JoinFn>(
      [](const std::uint8_t&, const std::uint8_t&) -> std::optional<std::uint8_t> { return std::nullopt; });
  JoinCell<std::uint8_t> level(ctx, 7, never);
  level.join(9);
  EXPECT_EQ(level.get(), 7);
}

}  // namespace
}  // namespace quenlet
