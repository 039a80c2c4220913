#include "quenlet/statechart.hpp"

#include <gtest/gtest.h>

#include "quenlet/thread_safe_statechart.hpp"

namespace quenlet {
namespace {

StateSpec state(std::string id, StateKind kind, std::optional<std::string> parent, std::optional<std::string> initial = {}) {
  StateSpec s;
  s.id = id;
  s.kind = kind;
  s.parent = std::move(parent);
  s.initial = std::move(initial);
  s.entry = {"enter " + id};
  s.exit = {"exit " + id};
  return s;
}

Transition to(std::string target, std::vector<std::string> actions = {}, std::optional<std::string> guard = {},
              bool internal = false) {
  return Transition{std::move(target), std::move(actions), std::move(guard), internal};
}

Statechart build(std::vector<StateSpec> states) {
  auto chart = Statechart::create(std::move(states));
  EXPECT_TRUE(chart.has_value()) << chart.error();
  return std::move(*chart);
}

// root (compound) -> idle, busy (compound: working, paused, H shallow history)
std::vector<StateSpec> machine() {
  auto root = state("root", StateKind::Compound, std::nullopt, "idle");
  auto idle = state("idle", StateKind::Atomic, "root");
  idle.transitions["start"] = to("busy", {"t start"});
  idle.transitions["resume"] = to("H");
  idle.transitions["noop"] = to("idle", {"t noop"});
  auto busy = state("busy", StateKind::Compound, "root", "working");
  busy.transitions["stop"] = to("idle", {"t stop"});
  busy.transitions["reset"] = to("busy", {"t reset"});
  busy.transitions["jump"] = to("paused", {"t jump"}, std::nullopt, true);
  busy.transitions["go"] = to("idle", {"t outer go"});
  auto working = state("working", StateKind::Atomic, "busy");
  working.transitions["pause"] = to("paused");
  working.transitions["go"] = to("paused", {"t inner go"}, std::string("allowed"));
  auto paused = state("paused", StateKind::Atomic, "busy");
  auto history = state("H", StateKind::ShallowHistory, "busy");
  return {root, idle, busy, working, paused, history};
}

using Strings = std::vector<std::string>;

TEST(Statechart, InitialConfigurationAndUnhandledEvents) {
  Statechart chart = build(machine());
  StepResult init = chart.initial_step();
  EXPECT_EQ(init.next, (Configuration{"idle", "root"}));
  EXPECT_EQ(init.actions, (Strings{"enter root", "enter idle"}));
  HistoryMemory history;
  EXPECT_FALSE(chart.apply_event(history, init.next, "pause", {}).has_value());
  EXPECT_TRUE(history.empty());
}

TEST(Statechart, GuardsFallThroughToEnclosingStates) {
  Statechart chart = build(machine());
  HistoryMemory history;
  const Configuration working{"busy", "root", "working"};
  auto step = chart.apply_event(history, working, "go", {{"allowed", false}});
  ASSERT_TRUE(step);
  EXPECT_EQ(step->next, (Configuration{"idle", "root"}));
  EXPECT_EQ(step->actions, (Strings{"exit working", "exit busy", "t outer go", "enter idle"}));
  step = chart.apply_event(history, working, "go", {{"allowed", true}});
  EXPECT_EQ(step->next, (Configuration{"busy", "paused", "root"}));
}

TEST(Statechart, SelfTransitions) {
  Statechart chart = build(machine());
  HistoryMemory history;
  auto atomic = chart.apply_event(history, {"idle", "root"}, "noop", {});
  ASSERT_TRUE(atomic);
  EXPECT_EQ(atomic->next, (Configuration{"idle", "root"}));
  EXPECT_EQ(atomic->actions, (Strings{"t noop", "enter idle"}));
  auto compound = chart.apply_event(history, {"busy", "paused", "root"}, "reset", {});
  ASSERT_TRUE(compound);
  EXPECT_EQ(compound->next, (Configuration{"busy", "root", "working"}));
  EXPECT_EQ(compound->actions, (Strings{"exit paused", "t reset", "enter busy", "enter working"}));
  auto internal = chart.apply_event(history, {"busy", "root", "working"}, "jump", {});
  ASSERT_TRUE(internal);
  EXPECT_EQ(internal->next, (Configuration{"busy", "paused", "root"}));
  EXPECT_EQ(internal->actions, (Strings{"exit working", "t jump", "enter paused"}));
}

TEST(Statechart, ShallowHistoryRestoresTheLastChild) {
  Statechart chart = build(machine());
  HistoryMemory history;
  // No record yet: the parent's initial.
  auto first = chart.apply_event(history, {"idle", "root"}, "resume", {});
  EXPECT_EQ(first->next, (Configuration{"busy", "root", "working"}));
  auto paused = chart.apply_event(history, first->next, "pause", {});
  auto left = chart.apply_event(history, paused->next, "stop", {});
  EXPECT_EQ(history.at("H").child, "paused");
  auto back = chart.apply_event(history, left->next, "resume", {});
  EXPECT_EQ(back->next, (Configuration{"busy", "paused", "root"}));
  EXPECT_EQ(back->actions, (Strings{"exit idle", "enter busy", "enter paused"}));
}

TEST(Statechart, DeepHistoryRestoresEveryDescendantAndReadsTheRecordFromBeforeTheEvent) {
  auto root = state("root", StateKind::Compound, std::nullopt, "a");
  auto a = state("a", StateKind::Compound, "root", "a1");
  a.transitions["out"] = to("b");
  a.transitions["again"] = to("D");  // exits and re-enters a through its history
  auto a1 = state("a1", StateKind::Compound, "a", "x");
  auto x = state("x", StateKind::Atomic, "a1");
  x.transitions["next"] = to("y");
  auto y = state("y", StateKind::Atomic, "a1");
  auto d = state("D", StateKind::DeepHistory, "a");
  d.default_state = "a1";
  auto b = state("b", StateKind::Atomic, "root");
  b.transitions["in"] = to("D");
  Statechart chart = build({root, a, a1, x, y, d, b});
  HistoryMemory history;
  Configuration c = chart.initial_step().next;
  c = chart.apply_event(history, c, "next", {})->next;
  EXPECT_EQ(c, (Configuration{"a", "a1", "root", "y"}));
  auto again = chart.apply_event(history, c, "again", {});  // no record yet: default a1, entered by default
  EXPECT_EQ(again->next, (Configuration{"a", "a1", "root", "x"}));
  c = chart.apply_event(history, again->next, "next", {})->next;
  c = chart.apply_event(history, c, "out", {})->next;
  EXPECT_EQ(c, (Configuration{"b", "root"}));
  auto in = chart.apply_event(history, c, "in", {});
  EXPECT_EQ(in->next, (Configuration{"a", "a1", "root", "y"}));
  EXPECT_EQ(in->actions, (Strings{"exit b", "enter a", "enter a1", "enter y"}));
}

TEST(Statechart, ParallelRegionsExitAllThenActDeeperFirstThenEnter) {
  auto root = state("root", StateKind::Parallel, std::nullopt);
  auto left = state("left", StateKind::Compound, "root", "l1");
  auto l1 = state("l1", StateKind::Atomic, "left");
  l1.transitions["e"] = to("l2", {"t left"});
  auto l2 = state("l2", StateKind::Final, "left");
  l2.transitions["e"] = to("l1", {"t left back"});
  auto right = state("right", StateKind::Compound, "root", "r1");
  auto r1 = state("r1", StateKind::Atomic, "right");
  right.transitions["e"] = to("r2", {"t right"});
  auto r2 = state("r2", StateKind::Atomic, "right");
  auto empty = state("empty", StateKind::Compound, "root");
  Statechart chart = build({root, left, l1, l2, right, r1, r2, empty});
  StepResult init = chart.initial_step();
  EXPECT_EQ(init.next, (Configuration{"empty", "l1", "left", "r1", "right", "root"}));
  EXPECT_EQ(init.actions, (Strings{"enter root", "enter left", "enter l1", "enter right", "enter r1", "enter empty"}));
  HistoryMemory history;
  auto step = chart.apply_event(history, init.next, "e", {});
  ASSERT_TRUE(step);
  EXPECT_EQ(step->actions, (Strings{"exit l1", "exit r1", "t left", "t right", "enter l2", "enter r2"}));
  auto from_final = chart.apply_event(history, step->next, "e", {});  // a final state still receives events
  EXPECT_TRUE(from_final->next.count("l1"));
}

TEST(Statechart, ConstructionFaults) {
  struct Case {
    std::vector<StateSpec> states;
    std::string message;
  };
  auto root = state("root", StateKind::Compound, std::nullopt, "a");
  auto a = state("a", StateKind::Atomic, "root");
  auto bad_target = a;
  bad_target.transitions["go"] = to("nowhere");
  auto cyc1 = state("c1", StateKind::Atomic, "c2");
  auto cyc2 = state("c2", StateKind::Atomic, "c1");
  const Case cases[] = {
      {{root, a, a}, "duplicate state id `a`"},
      {{root, state("a", StateKind::Atomic, "ghost")}, "state a: `parent` names undeclared state `ghost`"},
      {{state("root", StateKind::Compound, std::nullopt, "ghost")}, "state root: `initial` names undeclared state `ghost`"},
      {{root, bad_target}, "state a: transition `go` targets undeclared state `nowhere`"},
      {{root, a, state("other", StateKind::Atomic, std::nullopt)}, "chart has more than one root (parent-less state)"},
      {{cyc1, cyc2}, "chart has no root (parent-less state)"},
      {{root, a, cyc1, cyc2}, "state c1: `parent` links do not lead to the root"},
  };
  for (const auto& c : cases) {
    auto chart = Statechart::create(c.states);
    ASSERT_FALSE(chart.has_value());
    EXPECT_EQ(chart.error(), c.message);
  }
}

TEST(ThreadSafeStatechart, SendsEventsThroughTheConfigurationCell) {
  ThreadSafeContext ctx;
  ThreadSafeStatechart machine_chart(ctx, build(machine()));
  EXPECT_EQ(machine_chart.configuration(ctx), (Configuration{"idle", "root"}));
  EXPECT_EQ(machine_chart.last_actions(), (Strings{"enter root", "enter idle"}));
  int runs = 0;
  auto busy = ctx.new_slot<bool>([&](const ThreadSafeContext& c) {
    ++runs;
    return machine_chart.configuration(c).count("busy") > 0;
  });
  EXPECT_FALSE(ctx.get_slot(busy));
  EXPECT_FALSE(machine_chart.send_event(ctx, "pause", {}));
  EXPECT_TRUE(machine_chart.last_actions().empty());
  EXPECT_TRUE(machine_chart.send_event(ctx, "noop", {}));  // same configuration: the cell is not written
  EXPECT_EQ(machine_chart.last_actions(), (Strings{"t noop", "enter idle"}));
  EXPECT_FALSE(ctx.is_slot_stale(busy.id));
  EXPECT_TRUE(machine_chart.send_event(ctx, "start", {}));
  EXPECT_TRUE(ctx.is_slot_stale(busy.id));
  EXPECT_TRUE(ctx.get_slot(busy));
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace quenlet
