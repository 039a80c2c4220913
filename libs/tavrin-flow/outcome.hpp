#pragma once
// The machine-readable outcome line of the "ui-outcome-v1" contract.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::flow {

inline constexpr std::string_view kUiOutcomeContract = "ui-outcome-v1";

enum class UiOutcomeKind {
  QueuedBehindOwner,
  RecoveredAndRetried,
  DeferredForOperatorProof,
  DeferredForSupervisorDrain,
  DeferredForRecycle,
  NoDrainableWork,
  RealComponentConflict,
  BlockedWithExactUnblocker,
};
enum class UiOutcomeClass { Ok, Recoverable, Blocked, Operator };

struct UiOutcome {
  std::string contract{kUiOutcomeContract};
  UiOutcomeKind kind;
  UiOutcomeClass outcome_class;
  std::string next_action;
  std::optional<std::string> unblocker;
};

std::string_view ui_outcome_kind_name(UiOutcomeKind kind);
std::string_view ui_outcome_class_name(UiOutcomeClass outcome_class);

// The fixed outcome of one of the first six kinds; the two others are built
// by their callers, and asking for them here is a programming error.
UiOutcome ui_outcome_for_kind(UiOutcomeKind kind);

std::string format_ui_outcome_line(const UiOutcome& outcome);
std::string queued_behind_owner_outcome_line();

}  // namespace tavrin::flow
