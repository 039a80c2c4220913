#include "tavrin-supervisor/phase_transitions.hpp"

#include <gtest/gtest.h>

namespace tavrin::supervisor {
namespace {

using P = ActiveCyclePhase;
constexpr std::optional<P> kRefused = std::nullopt;

TEST(PhaseTransitions, CyclePhaseTable) {
  // Rows: current phase; columns: open, capture, apply_write, commit,
  // abandon, readmit.
  const struct {
    P current;
    std::optional<P> next[6];
  } rows[] = {
      {P::kPreflightStarted,
       {P::kPreflightStarted, P::kResponseCaptured, P::kWriteApplied, P::kCommitted, P::kAbandoned, P::kPreflightStarted}},
      {P::kResponseCaptured,
       {P::kPreflightStarted, P::kResponseCaptured, P::kWriteApplied, P::kCommitted, P::kAbandoned, P::kPreflightStarted}},
      {P::kWriteApplied,
       {P::kPreflightStarted, kRefused, P::kWriteApplied, P::kCommitted, P::kAbandoned, P::kPreflightStarted}},
      {P::kCommitted, {P::kPreflightStarted, kRefused, kRefused, P::kCommitted, kRefused, kRefused}},
      {P::kAbandoned, {P::kPreflightStarted, kRefused, kRefused, kRefused, kRefused, kRefused}},
  };
  const CycleEvent events[] = {CycleEvent::kOpen,   CycleEvent::kCapture, CycleEvent::kApplyWrite,
                               CycleEvent::kCommit, CycleEvent::kAbandon, CycleEvent::kReadmit};
  for (const auto& row : rows)
    for (int e = 0; e < 6; ++e)
      EXPECT_EQ(transition_cycle_phase(row.current, events[e]), row.next[e])
          << static_cast<int>(row.current) << " " << e;
}

TEST(PhaseTransitions, CompletedHeadTakesOnlyCompletion) {
  EXPECT_EQ(transition_queue_head_phase(QueueHeadPhase::kCompleted, QueueHeadEvent::kSelected), std::nullopt);
  EXPECT_EQ(transition_queue_head_phase(QueueHeadPhase::kCompleted, QueueHeadEvent::kDeferred), std::nullopt);
  EXPECT_EQ(transition_queue_head_phase(QueueHeadPhase::kDeferred, QueueHeadEvent::kSelected),
            QueueHeadPhase::kSelected);
}

TEST(PhaseTransitions, DispatchStepsNeedTheStepBefore) {
  EXPECT_EQ(transition_route_readiness(RouteReadiness::kUnknown, RouteReadinessEvent::kPromptReady), std::nullopt);
  EXPECT_EQ(transition_route_readiness(RouteReadiness::kDispatchProven, RouteReadinessEvent::kPaneObserved),
            std::nullopt);
  EXPECT_EQ(transition_route_readiness(RouteReadiness::kBlocked, RouteReadinessEvent::kPaneObserved),
            RouteReadiness::kPaneKnown);
  EXPECT_EQ(transition_owner_phase(OwnerPhase::kWaitingInput, ActorLifecycleEvent::kBusyObserved), std::nullopt);
}

}  // namespace
}  // namespace tavrin::supervisor
