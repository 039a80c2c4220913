#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "quenlet/thread_safe.hpp"

namespace quenlet {
namespace {

TEST(ThreadSafeConcurrency, ConcurrentReadersComputeAStaleSlotOnce) {
  for (int round = 0; round < 20; ++round) {
    ThreadSafeContext ctx;
    auto cell = ctx.new_cell<std::uint64_t>(3);
    std::atomic<int> runs{0};
    auto slot = ctx.new_slot<std::string>([&](const ThreadSafeContext& c) {
      runs.fetch_add(1);
      std::uint64_t n = c.get(cell);
      std::string out;
      for (std::uint64_t i = 0; i < 2000 * n; ++i) out.push_back(static_cast<char>('a' + i % 26));
      return out;
    });
    constexpr int kThreads = 6;
    std::barrier start(kThreads);
    std::vector<std::size_t> lengths(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        lengths[t] = ctx.get_slot(slot).size();
      });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(runs.load(), 1);
    for (auto len : lengths) EXPECT_EQ(len, 6000u);
  }
}

TEST(ThreadSafeConcurrency, ConcurrentReadersRefreshAChainOnce) {
  for (int round = 0; round < 20; ++round) {
    ThreadSafeContext ctx;
    auto cell = ctx.new_cell<int>(1);
    std::atomic<int> base_runs{0}, top_runs{0};
    auto base = ctx.new_slot<int>([&](const ThreadSafeContext& c) {
      base_runs.fetch_add(1);
      return c.get(cell) * 2;
    });
    auto top = ctx.new_slot<int>([&](const ThreadSafeContext& c) {
      top_runs.fetch_add(1);
      return c.get_slot(base) + 1;
    });
    EXPECT_EQ(ctx.get_slot(top), 3);
    ctx.set(cell, 5);
    constexpr int kThreads = 6;
    std::barrier start(kThreads);
    std::vector<int> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        seen[t] = ctx.get_slot(top);
      });
    }
    for (auto& th : threads) th.join();
    for (int v : seen) EXPECT_EQ(v, 11);
    EXPECT_EQ(base_runs.load(), 2);
    EXPECT_EQ(top_runs.load(), 2);
  }
}

TEST(ThreadSafeConcurrency, SwapHolderReadersSeeWholeValues) {
  ThreadSafeContext ctx;
  auto cell = ctx.new_cell<std::uint64_t>(0);
  auto slot = ctx.new_slot<std::string>(
      [&](const ThreadSafeContext& c) { return std::string(64, static_cast<char>('a' + c.get(cell) % 26)); },
      SlotEquality::Value, SlotHolder::Swap);
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        std::string v = ctx.get_slot(slot);
        if (v.size() != 64 || v.find_first_not_of(v[0]) != std::string::npos) torn.fetch_add(1);
      }
    });
  }
  for (std::uint64_t i = 1; i <= 2000; ++i) {
    ctx.set(cell, i);
    (void)ctx.get_slot(slot);
  }
  stop.store(true);
  for (auto& th : readers) th.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(ctx.get_slot(slot), std::string(64, static_cast<char>('a' + 2000 % 26)));
}

TEST(ThreadSafeConcurrency, AWriteDuringTheComputationDiscardsItsResult) {
  ThreadSafeContext ctx;
  auto cell = ctx.new_cell<int>(1);
  std::promise<void> started;
  std::promise<void> go;
  std::shared_future<void> go_future = go.get_future().share();
  std::atomic<int> runs{0};
  auto slot = ctx.new_slot<int>([&](const ThreadSafeContext& c) {
    const int value = c.get(cell);
    if (runs.fetch_add(1) == 0) {
      started.set_value();
      go_future.wait();
    }
    return value * 100;
  });
  std::future<int> reader = std::async(std::launch::async, [&] { return ctx.get_slot(slot); });
  started.get_future().wait();
  ctx.set(cell, 2);
  go.set_value();
  EXPECT_EQ(reader.get(), 200);
  EXPECT_EQ(runs.load(), 2);
}

TEST(ThreadSafeConcurrency, WritesOfOtherThreadsWaitForAnOpenBatch) {
  ThreadSafeContext ctx;
  auto cell = ctx.new_cell<int>(0);
  std::atomic<int> effect_runs{0};
  ctx.new_effect([&](const ThreadSafeContext& c) -> ThreadSafeContext::Cleanup {
    (void)c.get(cell);
    effect_runs.fetch_add(1);
    return nullptr;
  });
  auto slot = ctx.new_slot<int>([&](const ThreadSafeContext& c) { return c.get(cell); });
  EXPECT_EQ(ctx.get_slot(slot), 0);
  {
    auto batch = ctx.begin_batch();
    std::thread([&] {
      ctx.set(cell, 7);
      EXPECT_EQ(ctx.get(cell), 7);      // stored at once
      EXPECT_EQ(ctx.get_slot(slot), 0);  // not marked until the batch ends
    }).join();
    EXPECT_EQ(effect_runs.load(), 1);
  }
  EXPECT_EQ(effect_runs.load(), 2);
  EXPECT_EQ(ctx.get_slot(slot), 7);
}

TEST(ThreadSafeConcurrency, InlineReadsNeverSeeAMixOfTwoValues) {
  struct Triple {
    std::uint64_t a, b, c;
    bool operator==(const Triple&) const = default;
  };
  ThreadSafeContext ctx;
  auto cell = ctx.new_inline_cell<Triple>({1, 1, 1});
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        Triple t = ctx.get(cell);
        if (t.a != t.b || t.b != t.c) torn.fetch_add(1);
      }
    });
  }
  for (std::uint64_t i = 0; i < 20000; ++i) ctx.set(cell, Triple{i % 7, i % 7, i % 7});
  stop.store(true);
  for (auto& th : readers) th.join();
  EXPECT_EQ(torn.load(), 0);
}

TEST(ThreadSafeConcurrency, ManyWritersAndReadersSettleOnTheLastValues) {
  ThreadSafeContext ctx;
  constexpr int kCells = 4;
  std::vector<CellId<std::uint64_t>> cells;
  for (int i = 0; i < kCells; ++i) cells.push_back(ctx.new_cell<std::uint64_t>(0));
  auto total = ctx.new_slot<std::uint64_t>([&](const ThreadSafeContext& c) {
    std::uint64_t sum = 0;
    for (auto cell : cells) sum += c.get(cell);
    return sum;
  });
  auto doubled = ctx.new_slot<std::uint64_t>([&](const ThreadSafeContext& c) { return c.get_slot(total) * 2; });
  std::atomic<std::uint64_t> effect_seen{0};
  ctx.new_effect([&](const ThreadSafeContext& c) -> ThreadSafeContext::Cleanup {
    effect_seen.store(c.get_slot(doubled));
    return nullptr;
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kCells; ++t) {
    threads.emplace_back([&, t] {
      for (std::uint64_t v = 1; v <= 300; ++v) {
        ctx.set(cells[t], v);
        (void)ctx.get_slot(doubled);
      }
    });
  }
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 300; ++i) (void)ctx.get_slot(total);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(ctx.get_slot(total), 1200u);
  EXPECT_EQ(ctx.get_slot(doubled), 2400u);
  ctx.flush_pending();
  EXPECT_EQ(effect_seen.load(), 2400u);
}

}  // namespace
}  // namespace quenlet
