#include "tavrin-flow/flow_event.hpp"

namespace tavrin::flow {

std::string_view flow_kind_name(FlowKind kind) {
  switch (kind) {
    case FlowKind::SessionCycle: return "session_cycle";
    case FlowKind::RoutedReopen: return "routed_reopen";
    case FlowKind::Closeout: return "closeout";
    case FlowKind::DocumentMutation: return "document_mutation";
    case FlowKind::OperatorClear: return "operator_clear";
    case FlowKind::OrchestrationBatch: return "orchestration_batch";
  }
  return "";
}

std::string_view flow_stage_name(FlowStage stage) {
  switch (stage) {
    case FlowStage::Preflight: return "preflight";
    case FlowStage::Plan: return "plan";
    case FlowStage::Execute: return "execute";
    case FlowStage::PreWriteGuard: return "pre_write_guard";
    case FlowStage::PatchbackParse: return "patchback_parse";
    case FlowStage::DocumentMutation: return "document_mutation";
    case FlowStage::IpcSnapshotAdoption: return "ipc_snapshot_adoption";
    case FlowStage::SnapshotConvergence: return "snapshot_convergence";
  }
  return "";
}

std::string_view flow_outcome_name(FlowOutcome outcome) {
  switch (outcome) {
    case FlowOutcome::Completed: return "completed";
    case FlowOutcome::Blocked: return "blocked";
    case FlowOutcome::FailedClosed: return "failed_closed";
    case FlowOutcome::ExternallyBlocked: return "externally_blocked";
  }
  return "";
}

std::string format_flow_event_line(std::string_view path, const FlowEvent& event) {
  std::string line = "flow_event file=";
  line.append(path);
  line.append(" flow=").append(flow_kind_name(event.flow));
  line.append(" stage=").append(flow_stage_name(event.stage));
  line.append(" outcome=").append(flow_outcome_name(event.outcome));
  if (event.reason) {
    line.append(" reason=");
    const auto& reason = *event.reason;
    for (std::size_t i = 0; i < reason.size(); ++i) {
      auto c = static_cast<unsigned char>(reason[i]);
      bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '.' || c == '/' || c == ':' || c == '_';
      if (keep) {
        line.push_back(static_cast<char>(c));
        continue;
      }
      line.push_back('_');
      // One "_" per character: skip the continuation bytes of a UTF-8 sequence.
      while (c >= 0x80 && i + 1 < reason.size() && (static_cast<unsigned char>(reason[i + 1]) & 0xC0) == 0x80) ++i;
    }
  }
  return line;
}

}  // namespace tavrin::flow
