#include "tavrin-flow/outcome.hpp"

#include "tavrin-base/fatal.hpp"

namespace tavrin::flow {

std::string_view ui_outcome_kind_name(UiOutcomeKind kind) {
  switch (kind) {
    case UiOutcomeKind::QueuedBehindOwner: return "queued_behind_owner";
    case UiOutcomeKind::RecoveredAndRetried: return "recovered_and_retried";
    case UiOutcomeKind::DeferredForOperatorProof: return "deferred_for_operator_proof";
    case UiOutcomeKind::DeferredForSupervisorDrain: return "deferred_for_supervisor_drain";
    case UiOutcomeKind::DeferredForRecycle: return "deferred_for_recycle";
    case UiOutcomeKind::NoDrainableWork: return "no_drainable_work";
    case UiOutcomeKind::RealComponentConflict: return "real_component_conflict";
    case UiOutcomeKind::BlockedWithExactUnblocker: return "blocked_with_exact_unblocker";
  }
  return "";
}

std::string_view ui_outcome_class_name(UiOutcomeClass outcome_class) {
  switch (outcome_class) {
    case UiOutcomeClass::Ok: return "ok";
    case UiOutcomeClass::Recoverable: return "recoverable";
    case UiOutcomeClass::Blocked: return "blocked";
    case UiOutcomeClass::Operator: return "operator";
  }
  return "";
}

UiOutcome ui_outcome_for_kind(UiOutcomeKind kind) {
  auto make = [kind](UiOutcomeClass c, std::string next) {
    return UiOutcome{std::string(kUiOutcomeContract), kind, c, std::move(next), std::nullopt};
  };
  switch (kind) {
    case UiOutcomeKind::QueuedBehindOwner: return make(UiOutcomeClass::Ok, "wait_for_owner_turn_to_drain");
    case UiOutcomeKind::RecoveredAndRetried:
      return make(UiOutcomeClass::Recoverable, "continue_after_recovery_retry");
    case UiOutcomeKind::DeferredForOperatorProof: return make(UiOutcomeClass::Operator, "operator_proof_required");
    case UiOutcomeKind::DeferredForSupervisorDrain:
      return make(UiOutcomeClass::Ok, "yield_to_supervisor_clear_and_continue");
    case UiOutcomeKind::DeferredForRecycle: return make(UiOutcomeClass::Ok, "yield_for_supervisor_recycle");
    case UiOutcomeKind::NoDrainableWork: return make(UiOutcomeClass::Ok, "no_agent_action");
    case UiOutcomeKind::RealComponentConflict:
    case UiOutcomeKind::BlockedWithExactUnblocker:
      break;
  }
  fatal_stop("ui_outcome_for_kind: this outcome kind has no fixed class and next action");
}

std::string format_ui_outcome_line(const UiOutcome& outcome) {
  std::string line = "ui_outcome_contract=" + outcome.contract;
  line.append(" ui_outcome=").append(ui_outcome_kind_name(outcome.kind));
  line.append(" ui_outcome_class=").append(ui_outcome_class_name(outcome.outcome_class));
  line.append(" next_action=").append(outcome.next_action);
  if (outcome.unblocker) line.append(" unblocker=").append(*outcome.unblocker);
  return line;
}

std::string queued_behind_owner_outcome_line() {
  return format_ui_outcome_line(ui_outcome_for_kind(UiOutcomeKind::QueuedBehindOwner));
}

}  // namespace tavrin::flow
