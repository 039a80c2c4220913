#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "quenlet/thread_safe_queue.hpp"
#include "quenlet/thread_safe_reactive_family.hpp"

namespace quenlet {
namespace {

TEST(FamilyConcurrency, RacingAddersOfOneKeyLeaveOneMember) {
  for (int round = 0; round < 50; ++round) {
    ThreadSafeContext ctx;
    ReactiveFamily<std::string, int> family(ctx);
    std::barrier start(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        family.set_member(ctx, "k", t);
      });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(family.keys(), std::vector<std::string>{"k"});
    EXPECT_EQ(ctx.get(family.membership_cell()), 1u);
    EXPECT_TRUE(family.get_member(ctx, "k").has_value());
  }
}

// Members removed while other threads read them read as absent: never a stop
// for a type mismatch, never a value of a cell that reused the id.
TEST(FamilyConcurrency, ReadersOfRemovedMembersSeeAbsentOrTheirOwnValue) {
  ThreadSafeContext ctx;
  ReactiveFamily<std::string, std::string> texts(ctx);
  ReactiveFamily<std::string, std::uint64_t> numbers(ctx);  // reuses the freed ids
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        for (int k = 0; k < 8; ++k) {
          auto v = texts.get_member(ctx, "k" + std::to_string(k));
          if (v && *v != "text " + std::to_string(k)) wrong.fetch_add(1);
        }
      }
    });
  }
  for (int i = 0; i < 300; ++i) {
    const std::string key = "k" + std::to_string(i % 8);
    texts.set_member(ctx, key, "text " + std::to_string(i % 8));
    texts.remove_key(ctx, key);
    numbers.set_member(ctx, std::to_string(i), static_cast<std::uint64_t>(i));
    numbers.remove_key(ctx, std::to_string(i));
  }
  stop.store(true);
  for (auto& th : readers) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(QueueConcurrency, ProducersAndConsumersKeepTheViewsConsistent) {
  ThreadSafeContext ctx;
  ThreadSafeQueue<std::uint64_t> queue(ctx, std::nullopt);
  std::vector<std::thread> threads;
  for (int p = 0; p < 3; ++p) {
    threads.emplace_back([&] {
      for (std::uint64_t i = 0; i < 200; ++i) {
        ASSERT_TRUE(queue.push(ctx, i).has_value());
        (void)ctx.get_slot(queue.len());
      }
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < 300; ++i) {
      queue.pop(ctx);
      (void)ctx.get_slot(queue.front());
    }
  });
  for (auto& th : threads) th.join();
  const std::size_t len = ctx.get_slot(queue.len());
  EXPECT_GE(len, 300u);
  EXPECT_LE(len, 600u);
  EXPECT_EQ(ctx.get_slot(queue.is_empty()), len == 0);
  while (!ctx.get_slot(queue.is_empty())) queue.pop(ctx);
  EXPECT_EQ(ctx.get_slot(queue.len()), 0u);
  EXPECT_EQ(ctx.get_slot(queue.front()), std::nullopt);
}

}  // namespace
}  // namespace quenlet
