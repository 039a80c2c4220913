#include <gtest/gtest.h>

#include "tavrin-flow/flow_event.hpp"
#include "tavrin-flow/outcome.hpp"

namespace tavrin::flow {
namespace {

TEST(FlowEventLine, Table) {
  EXPECT_EQ(format_flow_event_line("/repo/docs/plan.md", {FlowKind::Closeout, FlowStage::PreWriteGuard,
                                                          FlowOutcome::Blocked, "editor busy: retry"}),
            "flow_event file=/repo/docs/plan.md flow=closeout stage=pre_write_guard outcome=blocked "
            "reason=editor_busy:_retry");
  EXPECT_EQ(format_flow_event_line("a.md", {FlowKind::OrchestrationBatch, FlowStage::SnapshotConvergence,
                                            FlowOutcome::ExternallyBlocked, std::nullopt}),
            "flow_event file=a.md flow=orchestration_batch stage=snapshot_convergence outcome=externally_blocked");
  EXPECT_EQ(format_flow_event_line("a", {FlowKind::SessionCycle, FlowStage::Plan, FlowOutcome::Completed,
                                         "\u00e4 b\U0001F6A7=\"x\""}),
            "flow_event file=a flow=session_cycle stage=plan outcome=completed reason=__b___x_");
  EXPECT_EQ(format_flow_event_line("a", {FlowKind::OperatorClear, FlowStage::Execute, FlowOutcome::FailedClosed, ""}),
            "flow_event file=a flow=operator_clear stage=execute outcome=failed_closed reason=");
}

TEST(UiOutcomeLine, Table) {
  EXPECT_EQ(queued_behind_owner_outcome_line(),
            "ui_outcome_contract=ui-outcome-v1 ui_outcome=queued_behind_owner ui_outcome_class=ok "
            "next_action=wait_for_owner_turn_to_drain");
  EXPECT_EQ(format_ui_outcome_line(ui_outcome_for_kind(UiOutcomeKind::DeferredForOperatorProof)),
            "ui_outcome_contract=ui-outcome-v1 ui_outcome=deferred_for_operator_proof ui_outcome_class=operator "
            "next_action=operator_proof_required");
  UiOutcome blocked{std::string(kUiOutcomeContract), UiOutcomeKind::BlockedWithExactUnblocker,
                    UiOutcomeClass::Blocked, "run_unblocker", "tavrin_repair"};
  EXPECT_EQ(format_ui_outcome_line(blocked),
            "ui_outcome_contract=ui-outcome-v1 ui_outcome=blocked_with_exact_unblocker ui_outcome_class=blocked "
            "next_action=run_unblocker unblocker=tavrin_repair");
  EXPECT_EQ(ui_outcome_for_kind(UiOutcomeKind::NoDrainableWork).next_action, "no_agent_action");
}

}  // namespace
}  // namespace tavrin::flow
