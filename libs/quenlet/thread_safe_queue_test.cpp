#include "quenlet/thread_safe_queue.hpp"

#include <gtest/gtest.h>

namespace quenlet {
namespace {

struct Views {
  SlotId<std::optional<std::uint64_t>> front;
  SlotId<std::size_t> len;
  SlotId<bool> is_empty, is_full;
};

// Reads every view so that an invalidation shows as a stale mark.
void read_all(const ThreadSafeContext& ctx, const ThreadSafeQueue<std::uint64_t>& q) {
  (void)ctx.get_slot(q.front());
  (void)ctx.get_slot(q.len());
  (void)ctx.get_slot(q.is_empty());
  (void)ctx.get_slot(q.is_full());
}

// Counts recomputations of a reader of each view.
struct Readers {
  int front = 0, len = 0, empty = 0, full = 0;
};

TEST(ThreadSafeQueue, BoundedQueueOfCapacityOne) {
  ThreadSafeContext ctx;
  ThreadSafeQueue<std::uint64_t> q(ctx, 1);
  Readers runs;
  auto r_front = ctx.new_slot<int>([&](const ThreadSafeContext& c) { return ++runs.front, c.get_slot(q.front()).has_value() ? 1 : 0; });
  auto r_len = ctx.new_slot<std::size_t>([&](const ThreadSafeContext& c) { return ++runs.len, c.get_slot(q.len()); });
  auto r_empty = ctx.new_slot<bool>([&](const ThreadSafeContext& c) { return ++runs.empty, c.get_slot(q.is_empty()); });
  auto r_full = ctx.new_slot<bool>([&](const ThreadSafeContext& c) { return ++runs.full, c.get_slot(q.is_full()); });
  auto read_readers = [&] {
    return std::tuple(ctx.get_slot(r_front), ctx.get_slot(r_len), ctx.get_slot(r_empty), ctx.get_slot(r_full));
  };
  EXPECT_EQ(read_readers(), std::tuple(0, std::size_t{0}, true, false));
  ASSERT_TRUE(q.push(ctx, 7).has_value());
  EXPECT_EQ(read_readers(), std::tuple(1, std::size_t{1}, false, true));
  EXPECT_EQ(ctx.get_slot(q.front()), 7u);
  auto full = q.push(ctx, 8);
  ASSERT_FALSE(full.has_value());
  EXPECT_STREQ(to_string(full.error()), "Full");
  EXPECT_FALSE(ctx.is_slot_stale(r_len.id));
  q.pop(ctx);
  EXPECT_EQ(read_readers(), std::tuple(0, std::size_t{0}, true, false));
  EXPECT_EQ((std::tuple(runs.front, runs.len, runs.empty, runs.full)), std::tuple(3, 3, 3, 3));
  q.pop(ctx);  // empty: nothing
  EXPECT_EQ(read_readers(), std::tuple(0, std::size_t{0}, true, false));
  EXPECT_EQ(runs.len, 3);
}

TEST(ThreadSafeQueue, UnboundedPushesInvalidateOnlyWhatChanged) {
  ThreadSafeContext ctx;
  ThreadSafeQueue<std::uint64_t> q(ctx, std::nullopt);
  read_all(ctx, q);
  ASSERT_TRUE(q.push(ctx, 1).has_value());
  read_all(ctx, q);
  for (std::uint64_t i = 2; i <= 10; ++i) {
    ASSERT_TRUE(q.push(ctx, i).has_value());
    EXPECT_FALSE(ctx.is_slot_stale(q.front().id));
    EXPECT_FALSE(ctx.is_slot_stale(q.is_empty().id));
    EXPECT_FALSE(ctx.is_slot_stale(q.is_full().id));
    EXPECT_EQ(ctx.get_slot(q.len()), i);
  }
  EXPECT_FALSE(ctx.get_slot(q.is_full()));
  q.pop(ctx);
  EXPECT_EQ(ctx.get_slot(q.front()), 2u);
  for (int i = 0; i < 9; ++i) q.pop(ctx);
  EXPECT_TRUE(ctx.get_slot(q.is_empty()));
  EXPECT_EQ(ctx.get_slot(q.front()), std::nullopt);
}

TEST(ThreadSafeQueue, PushInsideACallersBatchPropagatesAtItsEnd) {
  ThreadSafeContext ctx;
  ThreadSafeQueue<std::uint64_t> q(ctx, std::nullopt);
  EXPECT_EQ(ctx.get_slot(q.len()), 0u);
  {
    auto batch = ctx.begin_batch();
    ASSERT_TRUE(q.push(ctx, 1).has_value());
    EXPECT_EQ(ctx.get_slot(q.len()), 0u);
  }
  EXPECT_EQ(ctx.get_slot(q.len()), 1u);
}

}  // namespace
}  // namespace quenlet
