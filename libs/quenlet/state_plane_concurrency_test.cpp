#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "quenlet/state_plane.hpp"

namespace quenlet {
namespace {

constexpr int kPublishers = 6;
constexpr int kOwnChannels = 20;
constexpr int kDeltasEach = 100;

std::string own_channel(int thread, int j) { return "t" + std::to_string(thread) + "/c" + std::to_string(j); }

// Publishers race on one shared channel (Deltas from one producer, each built
// on the last frame it saw, retried when another publisher got there first)
// and add channels of their own while a watcher adds the same channels with
// empty lists. Every accepted frame must be retained exactly once, in
// sequence order, and no sequence may be lost or given twice.
TEST(StatePlaneConcurrency, RacingPublishersLoseNoFrame) {
  ThreadSafeContext ctx;
  StatePlane plane(ctx);
  ASSERT_TRUE(state_plane_publish_frame(plane, "shared", "p", "start", 1, StatePlaneFrameKind::snapshot()));

  std::vector<std::vector<StatePlaneFramePtr>> deltas(kPublishers);
  std::vector<std::vector<StatePlaneFramePtr>> own(kPublishers);
  std::atomic<int> unexpected{0};
  std::barrier start(kPublishers + 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kPublishers; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      int k = 0, j = 0;
      while (k < kDeltasEach || j < kOwnChannels) {
        if (j < kOwnChannels) {
          auto r = state_plane_publish_frame(plane, own_channel(t, j), "own", "first", 1, StatePlaneFrameKind::snapshot());
          if (!r || r->duplicate) unexpected.fetch_add(1);
          if (r) own[t].push_back(r->frame);
          ++j;
        }
        if (k < kDeltasEach) {
          auto list = plane.channels().get_member(ctx, "shared");
          const std::uint64_t base = list->back()->epoch;
          auto r = state_plane_publish_frame(plane, "shared", "p", "t" + std::to_string(t) + "#" + std::to_string(k),
                                             base + 1, StatePlaneFrameKind::delta(base));
          if (r) {
            if (r->duplicate) unexpected.fetch_add(1);
            deltas[t].push_back(r->frame);
            ++k;
          } else if (!r.error().message().starts_with("state-plane Delta base_epoch mismatch")) {
            unexpected.fetch_add(1);  // only a lost race may refuse a Delta here
            ++k;
          }
        }
      }
    });
  }
  threads.emplace_back([&] {
    start.arrive_and_wait();
    for (int j = kOwnChannels - 1; j >= 0; --j) {
      for (int t = 0; t < kPublishers; ++t) plane.watch_channel(own_channel(t, j));
    }
  });
  for (auto& th : threads) th.join();
  EXPECT_EQ(unexpected.load(), 0);

  // The shared channel holds the Snapshot and every accepted Delta, chained
  // epoch by epoch, in sequence order.
  const StatePlaneFrames shared = plane.channels().get_member(ctx, "shared").value();
  ASSERT_EQ(shared.size(), 1u + kPublishers * kDeltasEach);
  for (std::size_t i = 1; i < shared.size(); ++i) {
    EXPECT_EQ(shared[i]->kind, StatePlaneFrameKind::delta(shared[i - 1]->epoch));
    EXPECT_EQ(shared[i]->epoch, shared[i - 1]->epoch + 1);
    EXPECT_GT(shared[i]->sequence, shared[i - 1]->sequence);
  }
  std::set<const StatePlaneFrame*> retained;
  for (const auto& f : shared) retained.insert(f.get());
  std::set<std::uint64_t> sequences{shared[0]->sequence};
  for (int t = 0; t < kPublishers; ++t) {
    for (const auto& f : deltas[t]) {
      EXPECT_TRUE(retained.count(f.get())) << f->payload;
      sequences.insert(f->sequence);
    }
    // Each own channel kept its first frame, whatever the watcher did.
    ASSERT_EQ(own[t].size(), static_cast<std::size_t>(kOwnChannels));
    for (int j = 0; j < kOwnChannels; ++j) {
      const StatePlaneFrames list = plane.channels().get_member(ctx, own_channel(t, j)).value();
      ASSERT_EQ(list.size(), 1u) << own_channel(t, j);
      EXPECT_EQ(list[0].get(), own[t][j].get());
      sequences.insert(list[0]->sequence);
    }
  }
  const std::uint64_t stored = 1 + kPublishers * (kDeltasEach + kOwnChannels);
  EXPECT_EQ(plane.publish_counter(), stored);
  EXPECT_EQ(sequences.size(), stored);
  EXPECT_EQ(*sequences.rbegin(), stored - 1);
  EXPECT_EQ(plane.channels().keys().size(), 1u + kPublishers * kOwnChannels);
  EXPECT_EQ(ctx.get(plane.channels().membership_cell()), 1u + kPublishers * kOwnChannels);
}

// Publishers adding new channels at once never take the family past its cap.
TEST(StatePlaneConcurrency, RacingNewChannelsStopExactlyAtTheCap) {
  ThreadSafeContext ctx;
  StatePlane plane(ctx);
  constexpr int kThreads = 8, kEach = 40;
  std::atomic<int> accepted{0}, refused{0};
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kEach; ++i) {
        auto r = state_plane_publish_frame(plane, "g" + std::to_string(t) + "." + std::to_string(i), "p", "x", 1,
                                           StatePlaneFrameKind::snapshot());
        (r ? accepted : refused).fetch_add(1);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(accepted.load(), 256);
  EXPECT_EQ(refused.load(), kThreads * kEach - 256);
  EXPECT_EQ(plane.channels().keys().size(), 256u);
  EXPECT_EQ(plane.publish_counter(), 256u);
}

}  // namespace
}  // namespace quenlet
