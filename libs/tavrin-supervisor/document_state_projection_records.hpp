#pragma once
// The written form of a document's state projection: one declaration per
// record drives its reader (object and positional-array forms), its writer
// and so its round trip. Member order is the order of the array form, so it
// must not change.
//
// Kept apart from the projection's structs so the fold does not depend on
// the JSON layer.

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>

#include "tavrin-base/error.hpp"
#include "tavrin-json/json.hpp"
#include "tavrin-supervisor/document_state_projection.hpp"

namespace tavrin::supervisor {

// ---------------------------------------------------------------------------
// Phase names, by enumerator value

constexpr auto json_names(std::type_identity<WritePhase>) {
  return std::array<std::string_view, 6>{"intent_captured", "canonical_applied", "replica_accepted",
                                         "replica_visible",  "disk_projected",    "committed"};
}
using CloseoutWritePhase = WritePhase;
constexpr auto json_names(std::type_identity<QueueContextClearPhase>) {
  return std::array<std::string_view, 3>{"idle", "deferred", "in_flight"};
}
constexpr auto json_names(std::type_identity<QueueDrainStallPhase>) {
  return std::array<std::string_view, 2>{"idle", "pending"};
}
constexpr auto json_names(std::type_identity<QueueHeadPhase>) {
  return std::array<std::string_view, 4>{"pending", "selected", "deferred", "completed"};
}
constexpr auto json_names(std::type_identity<TransportPatchPhase>) {
  return std::array<std::string_view, 6>{"queued",   "applied", "rejected", "insufficient_proof",
                                         "retrying", "force_disk_fallback"};
}
constexpr auto json_names(std::type_identity<SupervisorRecyclePhase>) {
  return std::array<std::string_view, 3>{"settled", "requested", "in_flight"};
}
constexpr auto json_names(std::type_identity<ActorPhase>) {
  return std::array<std::string_view, 7>{"starting", "ready", "busy", "waiting_input", "restarting", "stale",
                                         "closed"};
}
using OwnerPhase = ActorPhase;
constexpr auto json_names(std::type_identity<RouteReadiness>) {
  return std::array<std::string_view, 7>{"unknown",           "pane_known",      "prompt_ready", "dispatch_authorized",
                                         "dispatch_accepted", "dispatch_proven", "blocked"};
}
constexpr auto json_names(std::type_identity<RouteSubmitPhase>) {
  return std::array<std::string_view, 3>{"idle", "in_flight", "blocked"};
}
constexpr auto json_names(std::type_identity<ProofMarkerPhase>) {
  return std::array<std::string_view, 3>{"unknown", "observed", "disproved"};
}

// ---------------------------------------------------------------------------
// Closeout section

constexpr auto json_record(std::type_identity<CapturedResponseProjection>) {
  using R = CapturedResponseProjection;
  return json::record<R>("struct CapturedResponseProjection", json::required("cycle_id", &R::cycle_id),
                         json::required("capture_id", &R::capture_id),
                         json::required("response_sha256", &R::response_sha256),
                         json::required("response_body", &R::response_body),
                         json::optional("baseline_content", &R::baseline_content),
                         json::optional("file_hash", &R::file_hash),
                         json::optional("mutation_plan_json", &R::mutation_plan_json),
                         json::optional("intent_body", &R::intent_body),
                         json::optional("snapshot_hash", &R::snapshot_hash));
}

constexpr auto json_record(std::type_identity<PendingResponseProjection>) {
  using R = PendingResponseProjection;
  return json::record<R>("struct PendingResponseProjection", json::required("cycle_id", &R::cycle_id),
                         json::required("capture_id", &R::capture_id),
                         json::required("response_sha256", &R::response_sha256),
                         json::required("response_body", &R::response_body));
}

constexpr auto json_record(std::type_identity<ResponseDraftProjection>) {
  using R = ResponseDraftProjection;
  return json::record<R>("struct ResponseDraftProjection", json::required("cycle_id", &R::cycle_id),
                         json::required("checkpoint_id", &R::checkpoint_id),
                         json::required("checkpoint_count", &R::checkpoint_count),
                         json::required("response_sha256", &R::response_sha256),
                         json::required("response_body", &R::response_body),
                         json::optional("file_hash", &R::file_hash));
}

constexpr auto json_record(std::type_identity<ResponseCellProjection>) {
  using R = ResponseCellProjection;
  return json::record<R>("struct ResponseCellProjection", json::required("operation_id", &R::operation_id),
                         json::required("cell_id", &R::cell_id),
                         json::required("response_sha256", &R::response_sha256),
                         json::required("content_hash", &R::content_hash), json::required("applied", &R::applied));
}

constexpr auto json_record(std::type_identity<CloseoutOwnerProjection>) {
  using R = CloseoutOwnerProjection;
  return json::record<R>("struct CloseoutOwnerProjection", json::required("cycle_id", &R::cycle_id),
                         json::required("owner_id", &R::owner_id), json::required("owner_pid", &R::owner_pid),
                         json::required("role", &R::role), json::required("claimed_secs", &R::claimed_secs),
                         json::required("expires_secs", &R::expires_secs));
}

constexpr auto json_record(std::type_identity<TurnIntentCheckpointProjection>) {
  using R = TurnIntentCheckpointProjection;
  return json::record<R>("struct TurnIntentCheckpointProjection", json::required("cycle_id", &R::cycle_id),
                         json::required("checkpoint_sequence", &R::checkpoint_sequence),
                         json::required("state_sha256", &R::state_sha256),
                         json::required("state_json", &R::state_json));
}

using SemanticMergeConflictAdvisory = DocumentCellMergeConflictProjection;
constexpr auto json_record(std::type_identity<DocumentCellMergeConflictProjection>) {
  using R = DocumentCellMergeConflictProjection;
  return json::record<R>("struct SemanticMergeConflictAdvisory", json::required("component", &R::component),
                         json::required("id", &R::id), json::required("reason", &R::reason),
                         json::required("detail", &R::detail),
                         json::required("recorded_cycle_id", &R::recorded_cycle_id));
}

// The steering view is written as the steering record itself, its content
// hash as the record's observed hash.
Status json_read(json::Reader& r, RealtimeSteeringView& out);
void json_write(json::Writer& w, const RealtimeSteeringView& value);

constexpr auto json_record(std::type_identity<CloseoutProjection>) {
  using R = CloseoutProjection;
  return json::record<R>(
      "struct CloseoutProjection", json::optional("cycle_id", &R::cycle_id),
      json::optional("session_id", &R::session_id), json::optional("owner", &R::owner),
      json::optional("turn_intent_checkpoint", &R::turn_intent_checkpoint), json::optional("phase", &R::phase),
      json::optional("write_phase", &R::write_phase), json::optional("capture_id", &R::capture_id),
      json::optional("response_sha256", &R::response_sha256),
      json::optional("response_file_hash", &R::response_file_hash),
      json::optional("response_snapshot_hash", &R::response_snapshot_hash),
      json::optional("captured_response", &R::captured_response),
      json::optional("captured_response_retired_reason", &R::captured_response_retired_reason),
      json::optional("response_draft", &R::response_draft),
      json::optional("response_draft_clear_reason", &R::response_draft_clear_reason),
      json::defaulted("capture_replayed", &R::capture_replayed), json::optional("patch_id", &R::patch_id),
      json::optional("response_cell", &R::response_cell), json::optional("commit", &R::commit),
      json::defaulted("session_check_passed", &R::session_check_passed),
      json::optional("tracked_work_maintenance_required", &R::tracked_work_maintenance_required),
      json::optional("abandoned_reason", &R::abandoned_reason),
      json::optional("pending_response", &R::pending_response),
      json::optional("pending_response_clear_reason", &R::pending_response_clear_reason),
      json::optional("realtime_steering", &R::realtime_steering),
      json::defaulted("semantic_merge_conflict_advisories", &R::semantic_merge_conflict_advisories)
          .also_read_as("pending_semantic_merge_acks"));
}

// ---------------------------------------------------------------------------
// Document section

constexpr auto json_record(std::type_identity<BaselineProjection>) {
  using R = BaselineProjection;
  return json::record<R>("struct BaselineProjection", json::required("cycle_id", &R::cycle_id),
                         json::required("baseline_hash", &R::baseline_hash),
                         json::optional("baseline_path", &R::baseline_path));
}

// `holds_redaction_markers` is not part of the written form.
constexpr auto json_record(std::type_identity<DocumentBaselineProjection>) {
  using R = DocumentBaselineProjection;
  return json::record<R>("struct DocumentBaselineProjection", json::required("generation", &R::generation),
                         json::required("content_hash", &R::content_hash), json::required("content", &R::content));
}

constexpr auto json_record(std::type_identity<CrdtRecoveryProjection>) {
  using R = CrdtRecoveryProjection;
  return json::record<R>("struct CrdtRecoveryProjection", json::required("generation", &R::generation),
                         json::required("projection_sha256", &R::projection_sha256),
                         json::required("projection_base64", &R::projection_base64),
                         json::required("lineage", &R::lineage));
}

constexpr auto json_record(std::type_identity<EditorOpCaptureProjection>) {
  using R = EditorOpCaptureProjection;
  return json::record<R>("struct EditorOpCaptureProjection", json::required("epoch", &R::epoch),
                         json::required("canonical_path", &R::canonical_path),
                         json::required("base_hash", &R::base_hash), json::required("ops_json", &R::ops_json),
                         json::required("updated_ms", &R::updated_ms));
}

constexpr auto json_record(std::type_identity<FileWatchChangeProjection>) {
  using R = FileWatchChangeProjection;
  return json::record<R>("struct FileWatchChangeProjection", json::required("path", &R::path),
                         json::required("watch_generation", &R::watch_generation),
                         json::required("content_hash", &R::content_hash));
}

constexpr auto json_record(std::type_identity<DocumentDiskWriteProjection>) {
  using R = DocumentDiskWriteProjection;
  return json::record<R>("struct DocumentDiskWriteProjection", json::required("generation", &R::generation),
                         json::required("content_len", &R::content_len),
                         json::required("content_hash", &R::content_hash), json::required("write_id", &R::write_id),
                         json::required("actor", &R::actor));
}

constexpr auto json_record(std::type_identity<DocumentAuthorityProjection>) {
  using R = DocumentAuthorityProjection;
  return json::record<R>("struct DocumentAuthorityProjection", json::required("authority", &R::authority),
                         json::required("authority_epoch", &R::authority_epoch),
                         json::required("source", &R::source), json::required("reason", &R::reason),
                         json::required("write_fact_ordinal", &R::write_fact_ordinal),
                         json::optional("content_hash", &R::content_hash), json::optional("editor_id", &R::editor_id));
}

constexpr auto json_record(std::type_identity<DocumentWriteIntentProjection>) {
  using R = DocumentWriteIntentProjection;
  return json::record<R>("struct DocumentWriteIntentProjection", json::required("intent_id", &R::intent_id),
                         json::required("expected_hash", &R::expected_hash),
                         json::required("target_hash", &R::target_hash),
                         json::required("target_content", &R::target_content), json::required("source", &R::source),
                         json::required("reason", &R::reason), json::required("ordinal", &R::ordinal),
                         json::optional("continuation", &R::continuation),
                         json::optional("expected_content", &R::expected_content));
}

constexpr auto json_record(std::type_identity<DocumentCompactProjectionContinuation>) {
  using R = DocumentCompactProjectionContinuation;
  return json::record<R>("struct DocumentCompactProjectionContinuation",
                         json::required("continuation_id", &R::continuation_id), json::required("file", &R::file),
                         json::required("live_content", &R::live_content),
                         json::required("committed_content", &R::committed_content),
                         json::required("commit", &R::commit), json::optional("target_component", &R::target_component));
}

constexpr auto json_record(std::type_identity<ConvergedWriteProjection>) {
  using R = ConvergedWriteProjection;
  return json::record<R>("struct ConvergedWriteProjection", json::required("intent_id", &R::intent_id),
                         json::required("target_hash", &R::target_hash), json::required("source", &R::source),
                         json::required("ordinal", &R::ordinal));
}

constexpr auto json_record(std::type_identity<DocumentProjection>) {
  using R = DocumentProjection;
  return json::record<R>(
      "struct DocumentProjection", json::optional("latest_baseline", &R::latest_baseline),
      json::optional("merge_baseline", &R::merge_baseline),
      json::defaulted("merge_baseline_generation", &R::merge_baseline_generation),
      json::optional("undo_checkpoint", &R::undo_checkpoint),
      json::defaulted("undo_checkpoint_generation", &R::undo_checkpoint_generation),
      json::optional("crdt_recovery_projection", &R::crdt_recovery_projection),
      json::defaulted("crdt_recovery_projection_generation", &R::crdt_recovery_projection_generation),
      json::optional("editor_op_capture", &R::editor_op_capture),
      json::optional("last_editor_op_capture", &R::last_editor_op_capture),
      json::defaulted("editor_op_capture_generation", &R::editor_op_capture_generation),
      json::optional("latest_file_watch_change", &R::latest_file_watch_change),
      json::optional("latest_disk_write", &R::latest_disk_write),
      json::optional("latest_authority", &R::latest_authority),
      json::optional("latest_editor_authority", &R::latest_editor_authority),
      json::optional("latest_disk_authority", &R::latest_disk_authority),
      json::optional("pending_write", &R::pending_write),
      json::defaulted("pending_write_journal", &R::pending_write_journal),
      json::optional("pending_external_disk", &R::pending_external_disk),
      json::optional("pending_compact_projection", &R::pending_compact_projection),
      json::defaulted("write_fact_ordinal", &R::write_fact_ordinal),
      json::optional("latest_converged_write", &R::latest_converged_write));
}

// ---------------------------------------------------------------------------
// Queue section and hosting

constexpr auto json_record(std::type_identity<QueueContextClearProjection>) {
  using R = QueueContextClearProjection;
  return json::record<R>("struct QueueContextClearProjection", json::required("phase", &R::phase),
                         json::required("file", &R::file), json::required("target", &R::target),
                         json::required("harness", &R::harness), json::required("command", &R::command),
                         json::optional("source", &R::source), json::optional("head_sha256", &R::head_sha256),
                         json::optional("head_bytes", &R::head_bytes), json::required("clear_epoch", &R::clear_epoch),
                         json::required("marked_secs", &R::marked_secs));
}

constexpr auto json_record(std::type_identity<QueueDrainStallProjection>) {
  using R = QueueDrainStallProjection;
  return json::record<R>("struct QueueDrainStallProjection", json::required("phase", &R::phase),
                         json::required("file", &R::file), json::required("cycle_id", &R::cycle_id),
                         json::required("stall_epoch", &R::stall_epoch),
                         json::required("recorded_secs", &R::recorded_secs),
                         json::required("cleared_secs", &R::cleared_secs),
                         json::optional("clear_reason", &R::clear_reason));
}

constexpr auto json_record(std::type_identity<QueueHeadProjection>) {
  using R = QueueHeadProjection;
  return json::record<R>("struct QueueHeadProjection", json::required("phase", &R::phase),
                         json::required("drainable", &R::drainable), json::optional("prompt_text", &R::prompt_text),
                         json::optional("backlog_id", &R::backlog_id),
                         json::optional("defer_reason", &R::defer_reason));
}

constexpr auto json_record(std::type_identity<QueueProjection>) {
  using R = QueueProjection;
  return json::record<R>("struct QueueProjection", json::optional("active_head", &R::active_head),
                         json::defaulted("active_heads", &R::active_heads), json::defaulted("heads", &R::heads),
                         json::defaulted("completed_heads", &R::completed_heads),
                         json::defaulted("worklist", &R::worklist),
                         json::optional("worklist_queue_hash", &R::worklist_queue_hash),
                         json::defaulted("worklist_active", &R::worklist_active),
                         json::defaulted("context_clear", &R::context_clear),
                         json::defaulted("drain_stall", &R::drain_stall));
}

constexpr auto json_record(std::type_identity<SupervisorHostingProjection>) {
  using R = SupervisorHostingProjection;
  return json::record<R>("struct SupervisorHostingProjection", json::required("pane_session", &R::pane_session),
                         json::required("lease_epoch", &R::lease_epoch),
                         json::required("hosting_epoch", &R::hosting_epoch));
}

// ---------------------------------------------------------------------------
// Transport and visible-write sections

constexpr auto json_record(std::type_identity<TransportPatchProjection>) {
  using R = TransportPatchProjection;
  return json::record<R>("struct TransportPatchProjection", json::required("phase", &R::phase),
                         json::required("actor_generation", &R::actor_generation));
}

// The outcome bookkeeping stays in memory: it is never written and reads
// back empty.
constexpr auto json_record(std::type_identity<TransportProjection>) {
  using R = TransportProjection;
  return json::record<R>("struct TransportProjection", json::optional("editor_generation", &R::editor_generation),
                         json::defaulted("patches", &R::patches),
                         json::optional("last_rejected_reason", &R::last_rejected_reason),
                         json::optional("last_unproven_reason", &R::last_unproven_reason),
                         json::optional("last_retry_reason", &R::last_retry_reason),
                         json::optional("force_disk_reason", &R::force_disk_reason));
}

constexpr auto json_record(std::type_identity<VisibleWriteCommitCandidateProjection>) {
  using R = VisibleWriteCommitCandidateProjection;
  return json::record<R>("struct VisibleWriteCommitCandidateProjection", json::required("patch_id", &R::patch_id),
                         json::required("model_revision", &R::model_revision),
                         json::required("editor_visible_hash", &R::editor_visible_hash),
                         json::required("commit_candidate_hash", &R::commit_candidate_hash),
                         json::optional("commit_candidate_content", &R::commit_candidate_content),
                         json::required("source", &R::source));
}

constexpr auto json_record(std::type_identity<VisibleWriteMaterializedCarryForwardProjection>) {
  using R = VisibleWriteMaterializedCarryForwardProjection;
  return json::record<R>("struct VisibleWriteMaterializedCarryForwardProjection",
                         json::required("model_revision", &R::model_revision),
                         json::required("live_buffer_hash", &R::live_buffer_hash),
                         json::required("file_content_hash", &R::file_content_hash),
                         json::required("commit_candidate_hash", &R::commit_candidate_hash),
                         json::required("source", &R::source));
}

constexpr auto json_record(std::type_identity<VisibleWriteProjection>) {
  using R = VisibleWriteProjection;
  return json::record<R>("struct VisibleWriteProjection", json::defaulted("commit_candidates", &R::commit_candidates),
                         json::defaulted("materialized_carry_forward", &R::materialized_carry_forward),
                         json::optional("latest_model_revision", &R::latest_model_revision));
}

// ---------------------------------------------------------------------------
// Supervisor, route and proof sections

constexpr auto json_record(std::type_identity<SupervisorRecycleProjection>) {
  using R = SupervisorRecycleProjection;
  return json::record<R>("struct SupervisorRecycleProjection", json::required("phase", &R::phase),
                         json::defaulted("reason", &R::reason), json::required("recycle_epoch", &R::recycle_epoch),
                         json::required("marked_secs", &R::marked_secs));
}

constexpr auto json_record(std::type_identity<OwnerProjection>) {
  using R = OwnerProjection;
  return json::record<R>("struct OwnerProjection", json::optional("generation", &R::generation),
                         json::required("phase", &R::phase), json::defaulted("capabilities", &R::capabilities));
}

constexpr auto json_record(std::type_identity<StartupMissProjection>) {
  using R = StartupMissProjection;
  return json::record<R>("struct StartupMissProjection", json::required("file", &R::file),
                         json::required("pane_id", &R::pane_id), json::required("session_id", &R::session_id),
                         json::required("harness", &R::harness), json::required("timestamp", &R::timestamp),
                         json::required("origin", &R::origin),
                         json::optional("cycle_baseline_id", &R::cycle_baseline_id));
}

constexpr auto json_record(std::type_identity<SupervisorProjection>) {
  using R = SupervisorProjection;
  return json::record<R>("struct SupervisorProjection", json::defaulted("owners", &R::owners),
                         json::optional("recycle", &R::recycle), json::optional("startup_miss", &R::startup_miss));
}

constexpr auto json_record(std::type_identity<RouteSubmitProjection>) {
  using R = RouteSubmitProjection;
  return json::record<R>("struct RouteSubmitProjection", json::required("phase", &R::phase),
                         json::defaulted("pane_id", &R::pane_id), json::defaulted("harness", &R::harness),
                         json::defaulted("reason", &R::reason), json::required("submit_epoch", &R::submit_epoch),
                         json::required("marked_secs", &R::marked_secs));
}

constexpr auto json_record(std::type_identity<StartingActorTimeoutProjection>) {
  using R = StartingActorTimeoutProjection;
  return json::record<R>("struct StartingActorTimeoutProjection", json::required("pane_id", &R::pane_id),
                         json::required("generation", &R::generation), json::required("log_line", &R::log_line));
}

constexpr auto json_record(std::type_identity<RouteProjection>) {
  using R = RouteProjection;
  return json::record<R>("struct RouteProjection", json::optional("generation", &R::generation),
                         json::optional("pane_id", &R::pane_id), json::required("readiness", &R::readiness),
                         json::optional("submit", &R::submit), json::defaulted("dispatch_proofs", &R::dispatch_proofs),
                         json::optional("starting_actor_timeout", &R::starting_actor_timeout));
}

constexpr auto json_record(std::type_identity<ProofMarkerProjection>) {
  using R = ProofMarkerProjection;
  return json::record<R>("struct ProofMarkerProjection", json::required("phase", &R::phase),
                         json::defaulted("sources", &R::sources));
}

constexpr auto json_record(std::type_identity<TerminalCloseoutProofProjection>) {
  using R = TerminalCloseoutProofProjection;
  return json::record<R>(
      "struct TerminalCloseoutProofProjection", json::required("cycle_id", &R::cycle_id),
      json::required("last_event", &R::last_event), json::required("did_commit", &R::did_commit),
      json::required("file_hash", &R::file_hash), json::required("snapshot_hash", &R::snapshot_hash),
      json::required("head_hash", &R::head_hash),
      json::required("state_file_hash_matches", &R::state_file_hash_matches),
      json::required("state_snapshot_hash_matches", &R::state_snapshot_hash_matches),
      json::required("agreement", &R::agreement),
      json::defaulted("response_materialized_in_head", &R::response_materialized_in_head),
      json::optional("capture_id", &R::capture_id), json::optional("response_sha256", &R::response_sha256),
      json::required("recorded_at_ms", &R::recorded_at_ms));
}

constexpr auto json_record(std::type_identity<CloseoutRecoveryEvidenceProjection>) {
  using R = CloseoutRecoveryEvidenceProjection;
  return json::record<R>(
      "struct CloseoutRecoveryEvidenceProjection", json::required("evidence_key", &R::evidence_key),
      json::required("visible_markdown_hash", &R::visible_markdown_hash),
      json::optional("snapshot_hash", &R::snapshot_hash), json::optional("active_cycle_id", &R::active_cycle_id),
      json::optional("active_cycle_phase", &R::active_cycle_phase),
      json::optional("active_capture_id", &R::active_capture_id),
      json::optional("active_capture_cycle_id", &R::active_capture_cycle_id),
      json::optional("active_capture_state", &R::active_capture_state),
      json::optional("active_capture_response_sha256", &R::active_capture_response_sha256),
      json::required("response_body", &R::response_body), json::optional("queue_only_drift", &R::queue_only_drift),
      json::optional("snapshot_head_drift", &R::snapshot_head_drift),
      json::optional("snapshot_visible_drift", &R::snapshot_visible_drift),
      json::required("editor_ipc", &R::editor_ipc), json::required("binary_freshness", &R::binary_freshness),
      json::required("recorded_at_ms", &R::recorded_at_ms));
}

constexpr auto json_record(std::type_identity<ProofProjection>) {
  using R = ProofProjection;
  return json::record<R>(
      "struct ProofProjection", json::defaulted("markers", &R::markers),
      json::defaulted("terminal_closeouts", &R::terminal_closeouts),
      json::optional("latest_terminal_closeout_cycle_id", &R::latest_terminal_closeout_cycle_id),
      json::defaulted("closeout_recovery_evidence", &R::closeout_recovery_evidence),
      json::optional("latest_closeout_recovery_evidence_key", &R::latest_closeout_recovery_evidence_key));
}

// ---------------------------------------------------------------------------
// The projection

constexpr auto json_record(std::type_identity<RejectedStaleEvent>) {
  using R = RejectedStaleEvent;
  return json::record<R>("struct RejectedStaleEvent", json::required("domain", &R::domain),
                         json::required("owner", &R::owner));
}

constexpr auto json_record(std::type_identity<DocumentStateProjection>) {
  using R = DocumentStateProjection;
  return json::record<R>(
      "struct DocumentStateProjection", json::required("document_hash", &R::document_hash),
      json::required("document", &R::document), json::required("queue", &R::queue),
      json::required("closeout", &R::closeout), json::required("transport", &R::transport),
      json::required("visible_write", &R::visible_write), json::required("supervisor", &R::supervisor),
      json::required("route", &R::route), json::required("proof", &R::proof), json::optional("hosting", &R::hosting),
      json::defaulted("rejected_stale_events", &R::rejected_stale_events));
}

// The controller's reply to a projection request: whether it succeeded, the
// projection (none when the document has none) and its error text.
struct ProjectionEnvelope {
  bool ok = false;
  std::optional<DocumentStateProjection> data;
  std::optional<std::string> error;
  friend bool operator==(const ProjectionEnvelope&, const ProjectionEnvelope&) = default;
};
constexpr auto json_record(std::type_identity<ProjectionEnvelope>) {
  using R = ProjectionEnvelope;
  return json::record<R>("struct ProjectionEnvelope", json::required("ok", &R::ok), json::nullable("data", &R::data),
                         json::nullable("error", &R::error));
}

// Reads a controller reply; errors carry the reading's context.
Result<ProjectionEnvelope> read_projection_envelope(std::string_view reply);

}  // namespace tavrin::supervisor
