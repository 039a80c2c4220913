#pragma once
// The trace line that reports how a stage of a multi-step flow ended.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::flow {

enum class FlowKind { SessionCycle, RoutedReopen, Closeout, DocumentMutation, OperatorClear, OrchestrationBatch };
enum class FlowStage {
  Preflight,
  Plan,
  Execute,
  PreWriteGuard,
  PatchbackParse,
  DocumentMutation,
  IpcSnapshotAdoption,
  SnapshotConvergence,
};
enum class FlowOutcome { Completed, Blocked, FailedClosed, ExternallyBlocked };

struct FlowEvent {
  FlowKind flow;
  FlowStage stage;
  FlowOutcome outcome;
  std::optional<std::string> reason;
};

std::string_view flow_kind_name(FlowKind kind);
std::string_view flow_stage_name(FlowStage stage);
std::string_view flow_outcome_name(FlowOutcome outcome);

// "flow_event file=<path> flow=<flow> stage=<stage> outcome=<outcome>" and,
// with a reason, " reason=<sanitised reason>"; no line feed.
std::string format_flow_event_line(std::string_view path, const FlowEvent& event);

}  // namespace tavrin::flow
