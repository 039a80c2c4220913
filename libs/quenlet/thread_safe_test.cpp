#include "quenlet/thread_safe.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quenlet {

TypeId type_id_of_same_spelling_in_context_test();

namespace {

struct SameSpelling {
  std::string text;
};

TEST(TypeIdentity, TypesOfTheSameSpellingInTwoFilesDiffer) {
  const TypeId here = type_id_of<SameSpelling>();
  const TypeId there = type_id_of_same_spelling_in_context_test();
  EXPECT_EQ(to_string(here), to_string(there));  // the printable part is the spelling's
  EXPECT_NE(here, there);
  EXPECT_EQ(here, type_id_of<SameSpelling>());
  EXPECT_NE(type_id_of<int>(), type_id_of<long>());
}

TEST(ThreadSafeContext, IdsCountUpAndReuseTheLastFreedFirst) {
  ThreadSafeContext ctx;
  auto a = ctx.new_cell<int>(0);
  auto b = ctx.new_cell<int>(0);
  auto c = ctx.new_cell<int>(0);
  EXPECT_EQ(a.id, 0u);
  EXPECT_EQ(b.id, 1u);
  EXPECT_EQ(c.id, 2u);
  ctx.remove_cell(a.id);
  ctx.remove_cell(c.id);
  EXPECT_EQ(ctx.free_ids(), (std::vector<NodeId>{0, 2}));
  EXPECT_EQ(ctx.new_cell<int>(0).id, 2u);
  EXPECT_EQ(ctx.new_cell<int>(0).id, 0u);
  EXPECT_EQ(ctx.new_cell<int>(0).id, 3u);
}

TEST(ThreadSafeContext, CellReadsAndWritesTrackDependencies) {
  ThreadSafeContext ctx;
  auto cell = ctx.new_cell<std::string>("a");
  int runs = 0;
  auto slot = ctx.new_slot<std::string>([&](const ThreadSafeContext& c) {
    ++runs;
    return c.get(cell) + c.get(cell);
  });
  EXPECT_EQ(ctx.get(cell), "a");
  EXPECT_TRUE(ctx.dependents_of(cell.id).empty());  // untracked read outside a computation
  EXPECT_EQ(ctx.get_slot(slot), "aa");
  EXPECT_EQ(ctx.dependents_of(cell.id), std::vector<NodeId>{slot.id});
  EXPECT_EQ(ctx.get_slot(slot), "aa");
  EXPECT_EQ(runs, 1);
  ctx.set(cell, std::string("a"));  // equal: nothing happens
  EXPECT_FALSE(ctx.is_slot_stale(slot.id));
  ctx.set(cell, std::string("b"));
  EXPECT_TRUE(ctx.is_slot_stale(slot.id));
  EXPECT_TRUE(ctx.is_slot_dirty(slot.id));
  EXPECT_EQ(ctx.get_slot(slot), "bb");
  EXPECT_EQ(runs, 2);
}

TEST(ThreadSafeContext, InlineCellsReadAndCompareByValue) {
  ThreadSafeContext ctx;
  struct Pair {
    std::uint64_t a;
    std::uint32_t b;
    bool operator==(const Pair&) const = default;
  };
  auto cell = ctx.new_inline_cell<Pair>({1, 2});
  int runs = 0;
  auto slot = ctx.new_slot<std::uint64_t>([&](const ThreadSafeContext& c) {
    ++runs;
    Pair p = c.get(cell);
    return p.a + p.b;
  });
  EXPECT_EQ(ctx.get_slot(slot), 3u);
  ctx.set(cell, Pair{1, 2});
  EXPECT_FALSE(ctx.is_slot_stale(slot.id));
  ctx.set(cell, Pair{5, 2});
  EXPECT_EQ(ctx.get_slot(slot), 7u);
  EXPECT_EQ(runs, 2);
}

TEST(ThreadSafeContext, EveryHolderFormPublishesTheValue) {
  for (SlotHolder holder : {SlotHolder::Locked, SlotHolder::Swap, SlotHolder::Inline}) {
    ThreadSafeContext ctx;
    auto cell = ctx.new_cell<std::uint64_t>(4);
    auto slot = ctx.new_slot<std::uint64_t>([&](const ThreadSafeContext& c) { return c.get(cell) * 2; },
                                            SlotEquality::Value, holder);
    EXPECT_EQ(ctx.get_slot(slot), 8u);
    EXPECT_EQ(ctx.get_slot(slot), 8u);
    ctx.set(cell, std::uint64_t{5});
    EXPECT_EQ(ctx.get_slot(slot), 10u);
  }
}

TEST(ThreadSafeContext, StaleSlotsRefreshTheirSlotDependenciesFirst) {
  ThreadSafeContext ctx;
  auto cell = ctx.new_cell<int>(1);
  std::vector<std::string> order;
  auto parity = ctx.new_slot<bool>([&](const ThreadSafeContext& c) {
    order.push_back("parity");
    return c.get(cell) % 2 == 0;
  });
  auto label = ctx.new_slot<std::string>([&](const ThreadSafeContext& c) {
    order.push_back("label");
    return std::string(c.get_slot(parity) ? "even" : "odd");
  });
  EXPECT_EQ(ctx.get_slot(label), "odd");
  order.clear();
  ctx.set(cell, 3);  // parity recomputes to the same value: label is confirmed
  EXPECT_TRUE(ctx.is_slot_stale(label.id));
  EXPECT_FALSE(ctx.is_slot_dirty(label.id));
  EXPECT_EQ(ctx.get_slot(label), "odd");
  EXPECT_EQ(order, std::vector<std::string>{"parity"});
  order.clear();
  ctx.set(cell, 4);
  EXPECT_EQ(ctx.get_slot(label), "even");
  EXPECT_EQ(order, (std::vector<std::string>{"parity", "label"}));
}

TEST(ThreadSafeContext, FirstComputationMarksNothingAndUnreadEdgesAreDropped) {
  ThreadSafeContext ctx;
  auto switch_cell = ctx.new_cell<bool>(true);
  auto left = ctx.new_cell<int>(1);
  auto right = ctx.new_cell<int>(2);
  auto pick = ctx.new_slot<int>([&](const ThreadSafeContext& c) { return c.get(switch_cell) ? c.get(left) : c.get(right); });
  int effect_runs = 0;
  ctx.new_effect([&](const ThreadSafeContext& c) -> ThreadSafeContext::Cleanup {
    ++effect_runs;
    (void)c.get_slot(pick);
    return nullptr;
  });
  EXPECT_EQ(effect_runs, 1);
  ctx.set(switch_cell, false);
  EXPECT_EQ(effect_runs, 2);
  EXPECT_TRUE(ctx.dependents_of(left.id).empty());
  ctx.set(left, 50);
  EXPECT_FALSE(ctx.is_slot_stale(pick.id));
  EXPECT_EQ(effect_runs, 2);
}

TEST(ThreadSafeContext, EffectsRunOnlyWhenTheirSlotReallyChanged) {
  ThreadSafeContext ctx;
  auto cell = ctx.new_cell<int>(1);
  auto sign = ctx.new_slot<int>([&](const ThreadSafeContext& c) { return c.get(cell) > 0 ? 1 : -1; });
  std::vector<int> seen;
  ctx.new_effect([&](const ThreadSafeContext& c) -> ThreadSafeContext::Cleanup {
    seen.push_back(c.get_slot(sign));
    return nullptr;
  });
  ctx.set(cell, 2);
  ctx.set(cell, -3);
  EXPECT_EQ(seen, (std::vector<int>{1, -1}));
}

TEST(ThreadSafeContext, EffectCleanupsAndDisposal) {
  ThreadSafeContext ctx;
  auto cell = ctx.new_cell<int>(0);
  std::vector<std::string> log;
  NodeId effect = ctx.new_effect([&](const ThreadSafeContext& c) -> ThreadSafeContext::Cleanup {
    int v = c.get(cell);
    log.push_back("run " + std::to_string(v));
    return [&log, v] { log.push_back("cleanup " + std::to_string(v)); };
  });
  ctx.set(cell, 1);
  ctx.dispose_effect(effect);
  ctx.set(cell, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"run 0", "cleanup 0", "run 1", "cleanup 1"}));
  EXPECT_TRUE(ctx.dependents_of(cell.id).empty());
}

TEST(ThreadSafeContext, AnEffectDisposedWhileItRunsCallsItsNewCleanupAtOnce) {
  ThreadSafeContext ctx;
  auto cell = ctx.new_cell<int>(0);
  std::vector<std::string> log;
  NodeId self = 0;
  self = ctx.new_effect([&](const ThreadSafeContext& c) -> ThreadSafeContext::Cleanup {
    const int v = c.get(cell);
    log.push_back("run " + std::to_string(v));
    if (v == 1) c.dispose_effect(self);
    return [&log, v] { log.push_back("cleanup " + std::to_string(v)); };
  });
  ctx.set(cell, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"run 0", "cleanup 0", "run 1", "cleanup 1"}));
  ctx.set(cell, 2);
  EXPECT_EQ(log.size(), 4u);
}

TEST(ThreadSafeContext, ABatchLeftByAnExceptionStillFinishes) {
  ThreadSafeContext ctx;
  auto cell = ctx.new_cell<int>(0);
  auto slot = ctx.new_slot<int>([&](const ThreadSafeContext& c) { return c.get(cell); });
  EXPECT_EQ(ctx.get_slot(slot), 0);
  try {
    auto batch = ctx.begin_batch();
    ctx.set(cell, 3);
    throw std::runtime_error("caller failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ctx.batch_depth(), 0u);
  EXPECT_EQ(ctx.get_slot(slot), 3);
}

TEST(ThreadSafeContext, DebugForms) {
  EXPECT_EQ(slot_id_debug(7), "SlotId(7)");
  EXPECT_EQ(slot_id_debug_pretty(7), "SlotId(\n    7,\n)");
  ThreadSafeContext a, b;
  ThreadSafeContext a_again = a;
  EXPECT_EQ(a.id(), a_again.id());
  EXPECT_NE(a.id(), b.id());
  EXPECT_EQ(to_string(a.id()), "ThreadSafeContextId(" + std::to_string(a.id().value) + ")");
}

TEST(ThreadSafeContext, RunawayEffectsStopAtTheLimit) {
  ThreadSafeContext ctx;
  auto a = ctx.new_cell<std::uint64_t>(0);
  auto b = ctx.new_cell<std::uint64_t>(0);
  NodeId ea = ctx.new_effect([&](const ThreadSafeContext& c) -> ThreadSafeContext::Cleanup {
    c.set(b, c.get(a) + 1);
    return nullptr;
  });
  NodeId eb = ctx.new_effect([&](const ThreadSafeContext& c) -> ThreadSafeContext::Cleanup {
    c.set(a, c.get(b) + 1);
    return nullptr;
  });
  auto report = ctx.last_run_report();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->total_taken, 100000u);
  EXPECT_EQ(report->limit, 100000u);
  ASSERT_EQ(report->top_effects.size(), 2u);
  EXPECT_EQ(report->top_effects[0].first, std::min(ea, eb));
}

TEST(ThreadSafeContext, InvalidateResetsDownstreamAndQueuesEffectsForTheNextFlush) {
  ThreadSafeContext ctx;
  auto cell = ctx.new_cell<int>(1);
  int runs = 0;
  auto a = ctx.new_slot<int>([&](const ThreadSafeContext& c) {
    ++runs;
    return c.get(cell);
  });
  auto b = ctx.new_slot<int>([&](const ThreadSafeContext& c) { return c.get_slot(a) + 1; });
  int effect_runs = 0;
  ctx.new_effect([&](const ThreadSafeContext& c) -> ThreadSafeContext::Cleanup {
    ++effect_runs;
    (void)c.get_slot(b);
    return nullptr;
  });
  ctx.invalidate(cell.id);
  EXPECT_EQ(effect_runs, 1);
  ctx.invalidate(a.id);
  EXPECT_EQ(effect_runs, 1);
  const auto counter = ctx.slot_change_counter(a.id);
  ctx.flush_pending();
  EXPECT_EQ(effect_runs, 2);
  EXPECT_EQ(runs, 2);
  EXPECT_GT(ctx.slot_change_counter(a.id), counter);
}

TEST(ThreadSafeContext, BatchesPropagateOnceAtTheOutermostFinish) {
  ThreadSafeContext ctx;
  auto x = ctx.new_cell<int>(0);
  auto y = ctx.new_cell<int>(0);
  int effect_runs = 0;
  ctx.new_effect([&](const ThreadSafeContext& c) -> ThreadSafeContext::Cleanup {
    ++effect_runs;
    (void)(c.get(x) + c.get(y));
    return nullptr;
  });
  auto sum = ctx.new_slot<int>([&](const ThreadSafeContext& c) { return c.get(x) + c.get(y); });
  EXPECT_EQ(ctx.get_slot(sum), 0);
  {
    auto outer = ctx.begin_batch();
    {
      auto inner = ctx.begin_batch();
      ctx.set(x, 1);
      ctx.set(x, 2);
      ctx.set(y, 3);
      EXPECT_EQ(ctx.get(x), 2);  // values are stored at once
    }
    EXPECT_EQ(effect_runs, 1);
    EXPECT_FALSE(ctx.is_slot_stale(sum.id));
    EXPECT_EQ(ctx.get_slot(sum), 0);  // still the old value inside the batch
  }
  EXPECT_EQ(effect_runs, 2);
  EXPECT_EQ(ctx.get_slot(sum), 5);
  EXPECT_EQ(ctx.batch_depth(), 0u);
}

TEST(ThreadSafeContext, RemovedCellMarksItsReaders) {
  ThreadSafeContext ctx;
  auto keep = ctx.new_cell<int>(1);
  auto gone = ctx.new_cell<int>(2);
  auto generation = ctx.cell_generation(gone.id);
  auto slot = ctx.new_slot<int>([&](const ThreadSafeContext& c) {
    auto v = c.get_if_current(gone, generation);
    return c.get(keep) + (v ? *v : 0);
  });
  EXPECT_EQ(ctx.get_slot(slot), 3);
  ctx.remove_cell(gone.id);
  EXPECT_TRUE(ctx.is_slot_stale(slot.id));
  EXPECT_EQ(ctx.get_slot(slot), 1);
  auto reused = ctx.new_cell<std::string>("other");  // same id, another cell
  EXPECT_EQ(reused.id, gone.id);
  EXPECT_FALSE(ctx.get_if_current(gone, generation).has_value());
  EXPECT_FALSE(ctx.set_if_current(gone, generation, 9));
  EXPECT_EQ(ctx.get(reused), "other");
}

TEST(ThreadSafeContext, ReadsInNestedContextsGoToTheirOwnContext) {
  ThreadSafeContext outer;
  ThreadSafeContext inner;
  auto inner_cell = inner.new_cell<int>(1);
  auto outer_cell = outer.new_cell<int>(10);
  auto inner_slot = inner.new_slot<int>([&](const ThreadSafeContext& c) { return c.get(inner_cell) + 1; });
  auto outer_slot = outer.new_slot<int>([&](const ThreadSafeContext& c) {
    // Reads of `inner` inside a computation of `outer` record nothing in either.
    return c.get(outer_cell) + inner.get(inner_cell);
  });
  EXPECT_EQ(outer.get_slot(outer_slot), 11);
  EXPECT_TRUE(inner.dependents_of(inner_cell.id).empty());
  EXPECT_EQ(inner.get_slot(inner_slot), 2);
  EXPECT_EQ(inner.dependents_of(inner_cell.id), std::vector<NodeId>{inner_slot.id});
}

TEST(IdSet, ConvertsToHashFormAtThe129thId) {
  IdSet set;
  for (NodeId i = 0; i < 128; ++i) EXPECT_TRUE(set.insert(i));
  EXPECT_FALSE(set.is_hashed());
  EXPECT_FALSE(set.insert(5));
  EXPECT_TRUE(set.insert(1000));
  EXPECT_TRUE(set.is_hashed());
  EXPECT_EQ(set.size(), 129u);
  for (NodeId i = 0; i < 128; ++i) EXPECT_TRUE(set.contains(i));
  EXPECT_TRUE(set.erase(7));
  EXPECT_FALSE(set.contains(7));
  SubscriberMap subs;
  for (NodeId i = 0; i < 129; ++i) subs.set(i, i % 2 == 0);
  EXPECT_TRUE(subs.is_hashed());
  EXPECT_EQ(subs.lookup(4), 2);
  EXPECT_EQ(subs.lookup(5), 1);
  subs.set(5, true);
  EXPECT_EQ(subs.lookup(5), 2);
  EXPECT_EQ(subs.size(), 129u);
}

}  // namespace
}  // namespace quenlet
