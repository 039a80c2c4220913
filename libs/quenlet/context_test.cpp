#include "quenlet/context.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quenlet {
namespace {

TEST(Context, FirstReadComputesAndLaterReadsUseTheCache) {
  Context ctx;
  auto cell = ctx.new_cell<int>(2);
  int runs = 0;
  auto slot = ctx.new_slot<int>([&](ReaderHandle h) {
    ++runs;
    return h.read(cell) * 10;
  });
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(ctx.read_value(slot), 20);
  EXPECT_EQ(ctx.read_value(slot), 20);
  EXPECT_EQ(runs, 1);
  ctx.set_cell(cell, 3);
  EXPECT_EQ(ctx.read_value(slot), 30);
  EXPECT_EQ(runs, 2);
  ctx.set_cell(cell, 3);  // equal value: nothing is marked
  EXPECT_FALSE(ctx.is_stale(slot.id));
  EXPECT_EQ(ctx.read_value(slot), 30);
  EXPECT_EQ(runs, 2);
}

TEST(Context, EqualRecomputationConfirmsDownstreamWithoutRecomputing) {
  Context ctx;
  auto cell = ctx.new_cell<int>(1);
  int a_runs = 0, b_runs = 0, effect_runs = 0;
  auto a = ctx.new_slot<bool>([&](ReaderHandle h) {
    ++a_runs;
    return h.read(cell) > 0;
  });
  auto b = ctx.new_slot<std::string>([&](ReaderHandle h) {
    ++b_runs;
    return std::string(h.read(a) ? "positive" : "not positive");
  });
  ctx.new_effect([&](ReaderHandle h) -> Context::Cleanup {
    ++effect_runs;
    (void)h.read(b);
    return nullptr;
  });
  EXPECT_EQ(effect_runs, 1);
  EXPECT_EQ(b_runs, 1);
  ctx.set_cell(cell, 5);  // a recomputes to true again: b is confirmed, the effect does not run
  EXPECT_EQ(a_runs, 2);
  EXPECT_EQ(b_runs, 1);
  EXPECT_EQ(effect_runs, 1);
  EXPECT_FALSE(ctx.is_stale(b.id));
  ctx.set_cell(cell, -1);
  EXPECT_EQ(b_runs, 2);
  EXPECT_EQ(effect_runs, 2);
  EXPECT_EQ(ctx.read_value(b), "not positive");
}

TEST(Context, DirectAndIndirectMarks) {
  Context ctx;
  auto cell = ctx.new_cell<int>(1);
  auto a = ctx.new_slot<int>([&](ReaderHandle h) { return h.read(cell); });
  auto b = ctx.new_slot<int>([&](ReaderHandle h) { return h.read(a) + 1; });
  EXPECT_EQ(ctx.read_value(b), 2);
  ctx.set_cell(cell, 7);
  EXPECT_TRUE(ctx.is_stale(a.id));
  EXPECT_TRUE(ctx.is_direct(a.id));
  EXPECT_TRUE(ctx.is_stale(b.id));
  EXPECT_FALSE(ctx.is_direct(b.id));
  EXPECT_EQ(ctx.read_value(b), 8);
}

TEST(Context, SlotWithoutEqualityCountsEveryRecomputationAsChanged) {
  Context ctx;
  auto cell = ctx.new_cell<int>(1);
  auto a = ctx.new_slot<int>([&](ReaderHandle h) { return h.read(cell) * 0; }, /*with_equality=*/false);
  int b_runs = 0;
  auto b = ctx.new_slot<int>([&](ReaderHandle h) {
    ++b_runs;
    return h.read(a);
  });
  ctx.read_value(b);
  ctx.set_cell(cell, 2);
  ctx.read_value(b);
  EXPECT_EQ(b_runs, 2);
}

TEST(Context, RecomputationDropsEdgesThatAreNoLongerRead) {
  Context ctx;
  auto use_left = ctx.new_cell<bool>(true);
  auto left = ctx.new_cell<int>(1);
  auto right = ctx.new_cell<int>(2);
  int runs = 0;
  auto slot = ctx.new_slot<int>([&](ReaderHandle h) {
    ++runs;
    return h.read(use_left) ? h.read(left) : h.read(right);
  });
  EXPECT_EQ(ctx.read_value(slot), 1);
  ctx.set_cell(use_left, false);
  EXPECT_EQ(ctx.read_value(slot), 2);
  EXPECT_TRUE(ctx.dependents_of(left.id).empty());
  ctx.set_cell(left, 100);
  EXPECT_FALSE(ctx.is_stale(slot.id));
  EXPECT_EQ(runs, 2);
}

TEST(Context, EffectsRunOnceAtCreationAndOnChange) {
  Context ctx;
  auto cell = ctx.new_cell<int>(0);
  std::vector<std::string> log;
  ctx.new_effect([&](ReaderHandle h) -> Context::Cleanup {
    int v = h.read(cell);
    log.push_back("run " + std::to_string(v));
    return [&log, v] { log.push_back("cleanup " + std::to_string(v)); };
  });
  ctx.new_effect([&](ReaderHandle) -> Context::Cleanup {
    log.push_back("reads nothing");
    return nullptr;
  });
  ctx.set_cell(cell, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"run 0", "reads nothing", "cleanup 0", "run 1"}));
}

TEST(Context, CellWriteInsideEffectRunsInTheSameDrainAfterQueuedEffects) {
  Context ctx;
  auto trigger = ctx.new_cell<int>(0);
  auto relay = ctx.new_cell<int>(0);
  std::vector<std::string> log;
  ctx.new_effect([&](ReaderHandle h) -> Context::Cleanup {
    int v = h.read(trigger);
    log.push_back("writer");
    h.context->set_cell(relay, v);
    return nullptr;
  });
  ctx.new_effect([&](ReaderHandle h) -> Context::Cleanup {
    (void)h.read(trigger);
    log.push_back("second");
    return nullptr;
  });
  ctx.new_effect([&](ReaderHandle h) -> Context::Cleanup {
    log.push_back("relay " + std::to_string(h.read(relay)));
    return nullptr;
  });
  log.clear();
  ctx.set_cell(trigger, 4);
  // The walk pops the readers of `trigger` last-in first-out; the relay
  // effect, queued by the write inside the drain, runs after both.
  EXPECT_EQ(log, (std::vector<std::string>{"second", "writer", "relay 4"}));
}

TEST(Context, RunawayEffectsStopAtTheLimitWithAReport) {
  Context ctx;
  auto a = ctx.new_cell<std::uint64_t>(0);
  auto b = ctx.new_cell<std::uint64_t>(0);
  NodeId ea = ctx.new_effect([&](ReaderHandle h) -> Context::Cleanup {
    h.context->set_cell(b, h.read(a) + 1);
    return nullptr;
  });
  NodeId eb = ctx.new_effect([&](ReaderHandle h) -> Context::Cleanup {
    h.context->set_cell(a, h.read(b) + 1);
    return nullptr;
  });
  const auto& report = ctx.last_effect_limit_report();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->total_runs, 100000u);
  EXPECT_EQ(report->limit, 100000u);
  ASSERT_EQ(report->top_effects.size(), 2u);
  EXPECT_EQ(report->top_effects[0].first, std::min(ea, eb));
  EXPECT_EQ(report->top_effects[0].second + report->top_effects[1].second, 100000u);
}

TEST(Context, InvalidateDropsValuesDownstreamAndForcesEffects) {
  Context ctx;
  auto cell = ctx.new_cell<int>(1);
  int runs = 0;
  auto a = ctx.new_slot<int>([&](ReaderHandle h) {
    ++runs;
    return h.read(cell);
  });
  auto b = ctx.new_slot<int>([&](ReaderHandle h) { return h.read(a); });
  int effect_runs = 0;
  ctx.new_effect([&](ReaderHandle h) -> Context::Cleanup {
    ++effect_runs;
    (void)h.read(b);
    return nullptr;
  });
  ctx.invalidate_node(cell.id);  // a cell: nothing
  EXPECT_TRUE(ctx.has_value(a.id));
  ctx.invalidate_node(a.id);
  EXPECT_FALSE(ctx.has_value(a.id));
  EXPECT_FALSE(ctx.has_value(b.id));
  EXPECT_EQ(effect_runs, 1);  // queued, not run
  ctx.run_effect_queue();
  EXPECT_EQ(effect_runs, 2);
  EXPECT_EQ(runs, 2);
}

TEST(Context, InvalidateInsideABatchOnlyRecords) {
  Context ctx;
  auto cell = ctx.new_cell<int>(1);
  auto a = ctx.new_slot<int>([&](ReaderHandle h) { return h.read(cell); });
  ctx.read_value(a);
  ctx.begin_batch();
  ctx.invalidate_node(a.id);
  ctx.set_cell(cell, 2);
  EXPECT_TRUE(ctx.has_value(a.id));
  EXPECT_FALSE(ctx.is_stale(a.id));
  ctx.end_batch();
  EXPECT_FALSE(ctx.has_value(a.id));
  EXPECT_EQ(ctx.read_value(a), 2);
}

TEST(Context, EdgesAreRecordedOnceAndNeverToSelf) {
  Context ctx;
  auto cell = ctx.new_cell<int>(1);
  auto slot = ctx.new_slot<int>([&](ReaderHandle h) { return h.read(cell) + h.read(cell); });
  ctx.read_value(slot);
  EXPECT_EQ(ctx.dependents_of(cell.id), std::vector<NodeId>{slot.id});
  EXPECT_EQ(ctx.dependencies_of(slot.id), std::vector<NodeId>{cell.id});
  ctx.add_dependency_edge(slot.id, slot.id);
  EXPECT_TRUE(ctx.dependents_of(slot.id).empty());
}

TEST(Context, PositionIndexFollowsTheListSize) {
  Context ctx;
  auto cell = ctx.new_cell<int>(0);
  std::vector<NodeId> readers;
  for (int i = 0; i < 40; ++i) readers.push_back(ctx.new_slot<int>([](ReaderHandle) { return 0; }).id);
  for (int i = 0; i < 32; ++i) ctx.add_dependency_edge(cell.id, readers[i]);
  EXPECT_FALSE(ctx.has_dependents_index(cell.id));
  ctx.add_dependency_edge(cell.id, readers[32]);
  EXPECT_TRUE(ctx.has_dependents_index(cell.id));
  ctx.add_dependency_edge(cell.id, readers[5]);  // present: found through the index
  EXPECT_EQ(ctx.dependents_of(cell.id).size(), 33u);
  // Recomputing a reader removes its edge; down to 24 members drops the index.
  for (int i = 0; i < 9; ++i) ctx.read_value(SlotId<int>{readers[i]});
  EXPECT_EQ(ctx.dependents_of(cell.id).size(), 24u);
  EXPECT_FALSE(ctx.has_dependents_index(cell.id));
}

struct ProjectRootFactory {
  using Value = std::string;
  static inline int runs = 0;
  static std::string compute(ReaderHandle) {
    ++runs;
    return "/project";
  }
};
struct OtherStringFactory {
  using Value = std::string;
  static std::string compute(ReaderHandle) { return "other"; }
};
struct DocumentPathCell {
  using Value = std::string;
  static std::string initial() { return {}; }
};

TEST(ContextFactories, GetOrCreateOnePerFactoryAndContext) {
  ProjectRootFactory::runs = 0;
  Context ctx;
  auto a = ctx.factory_slot<ProjectRootFactory>();
  auto b = ctx.factory_slot<ProjectRootFactory>();
  auto other = ctx.factory_slot<OtherStringFactory>();
  EXPECT_EQ(a, b);
  EXPECT_NE(a.id, other.id);
  EXPECT_EQ(ProjectRootFactory::runs, 0);
  EXPECT_EQ(ctx.read_value(a), "/project");
  EXPECT_EQ(ctx.read_value(ctx.factory_slot<ProjectRootFactory>()), "/project");
  EXPECT_EQ(ProjectRootFactory::runs, 1);

  Context second;
  EXPECT_EQ(second.read_value(second.factory_slot<ProjectRootFactory>()), "/project");
  EXPECT_EQ(ProjectRootFactory::runs, 2);

  auto path = ctx.factory_cell<DocumentPathCell>();
  EXPECT_EQ(ctx.cell_get(path), "");
  EXPECT_EQ(ctx.factory_cell<DocumentPathCell>(), path);
}

TEST(ContextFactories, SlotAndCellKeysOfOneTypeCoexistAndRegistrationReplaces) {
  Context ctx;
  const FactoryKey slot_key{type_id_of<DocumentPathCell>(), FactoryKind::Slot};
  EXPECT_FALSE(ctx.lookup_factory<std::string>(slot_key, FactoryKind::Slot).has_value());
  auto cell = ctx.factory_cell<DocumentPathCell>();
  auto slot = ctx.new_slot<std::string>([](ReaderHandle) { return std::string("x"); });
  ctx.register_factory(slot_key, slot);
  EXPECT_EQ(ctx.lookup_factory<std::string>(slot_key, FactoryKind::Slot), slot.id);
  EXPECT_EQ(ctx.factory_cell<DocumentPathCell>(), cell);
  auto replacement = ctx.new_slot<std::string>([](ReaderHandle) { return std::string("y"); });
  ctx.register_factory(slot_key, replacement);
  EXPECT_EQ(ctx.lookup_factory<std::string>(slot_key, FactoryKind::Slot), replacement.id);
}

// The session check's convergence gate: four flag cells and one slot.
TEST(Context, NativeSaveGate) {
  struct Case {
    bool texts_equal_after;
    std::uint8_t phase;
    bool retained;
    bool expected;
  };
  const Case cases[] = {
      {true, 2, true, true}, {false, 2, true, false}, {true, 3, true, false},
      {true, 255, true, false}, {true, 2, false, false},
  };
  for (const Case& c : cases) {
    Context ctx;
    auto reread = ctx.new_cell<bool>(false);
    auto texts_equal = ctx.new_cell<bool>(true);
    auto phase = ctx.new_cell<std::uint8_t>(c.phase);
    auto retained = ctx.new_cell<bool>(c.retained);
    int runs = 0;
    auto resume = ctx.new_slot<bool>([&](ReaderHandle h) {
      ++runs;
      bool r = h.read(reread);
      bool t = h.read(texts_equal);
      std::uint8_t p = h.read(phase);
      bool k = h.read(retained);
      return r && t && p == 2 && k;
    });
    EXPECT_FALSE(ctx.read_value(resume));
    ctx.set_cell(reread, true);
    ctx.set_cell(texts_equal, c.texts_equal_after);
    EXPECT_EQ(ctx.read_value(resume), c.expected);
    ctx.set_cell(retained, c.retained);  // same byte: nothing is invalidated
    EXPECT_FALSE(ctx.is_stale(resume.id));
    EXPECT_EQ(runs, 2);
  }
}

// Same spelling as a type of thread_safe_test.cpp, in another anonymous
// namespace.
struct SameSpelling {
  int v = 0;
};

}  // namespace

TypeId type_id_of_same_spelling_in_context_test() { return type_id_of<SameSpelling>(); }

}  // namespace quenlet
