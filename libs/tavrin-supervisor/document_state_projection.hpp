#pragma once
// A document's state as folded from its state events: the record every
// guard, recovery and command consults to know where the document's turn
// cycle, writes, queue, supervisor and route stand. Built only by the fold
// (state_fold.hpp); a fresh projection has every optional record absent,
// every collection empty, every counter 0 and every phase at its first value.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tavrin-supervisor/state_domain.hpp"
#include "tavrin-supervisor/state_fact_values.hpp"

namespace tavrin::supervisor {

// ---------------------------------------------------------------------------
// Phases (declaration order is the order the fold compares in)

enum class WritePhase : uint8_t {
  kIntentCaptured,
  kCanonicalApplied,
  kReplicaAccepted,
  kReplicaVisible,
  kDiskProjected,
  kCommitted
};
enum class QueueContextClearPhase : uint8_t { kIdle, kDeferred, kInFlight };
enum class QueueDrainStallPhase : uint8_t { kIdle, kPending };
enum class QueueHeadPhase : uint8_t { kPending, kSelected, kDeferred, kCompleted };
enum class TransportPatchPhase : uint8_t {
  kQueued,
  kApplied,
  kRejected,
  kInsufficientProof,
  kRetrying,
  kForceDiskFallback
};
enum class PatchOutcome : uint8_t { kApplied, kRejected };
enum class SupervisorRecyclePhase : uint8_t { kSettled, kRequested, kInFlight };
enum class ActorPhase : uint8_t { kStarting, kReady, kBusy, kWaitingInput, kRestarting, kStale, kClosed };
enum class RouteReadiness : uint8_t {
  kUnknown,
  kPaneKnown,
  kPromptReady,
  kDispatchAuthorized,
  kDispatchAccepted,
  kDispatchProven,
  kBlocked
};
enum class RouteSubmitPhase : uint8_t { kIdle, kInFlight, kBlocked };
enum class ProofMarkerPhase : uint8_t { kUnknown, kObserved, kDisproved };

// ---------------------------------------------------------------------------
// Closeout section

struct CapturedResponseProjection {
  std::string cycle_id;
  std::string capture_id;
  std::string response_sha256;
  std::string response_body;
  std::optional<std::string> intent_body;
  std::optional<std::string> mutation_plan_json;
  std::optional<std::string> file_hash;
  std::optional<std::string> snapshot_hash;
  std::optional<std::string> baseline_content;
  friend bool operator==(const CapturedResponseProjection&, const CapturedResponseProjection&) = default;
};

struct PendingResponseProjection {
  std::string cycle_id;
  std::string capture_id;
  std::string response_sha256;
  std::string response_body;
  friend bool operator==(const PendingResponseProjection&, const PendingResponseProjection&) = default;
};

struct ResponseDraftProjection {
  std::string cycle_id;
  std::string checkpoint_id;
  uint64_t checkpoint_count = 0;
  std::string response_sha256;
  std::string response_body;
  std::optional<std::string> file_hash;
  friend bool operator==(const ResponseDraftProjection&, const ResponseDraftProjection&) = default;
};

struct ResponseCellProjection {
  std::string operation_id;
  std::string cell_id;
  std::string response_sha256;
  std::string content_hash;
  bool applied = false;
  friend bool operator==(const ResponseCellProjection&, const ResponseCellProjection&) = default;
};

struct CloseoutOwnerProjection {
  std::string cycle_id;
  std::string owner_id;
  uint32_t owner_pid = 0;
  std::string role;
  uint64_t claimed_secs = 0;
  uint64_t expires_secs = 0;
  friend bool operator==(const CloseoutOwnerProjection&, const CloseoutOwnerProjection&) = default;
};

struct TurnIntentCheckpointProjection {
  std::string cycle_id;
  uint64_t checkpoint_sequence = 0;
  std::string state_sha256;
  std::string state_json;
  friend bool operator==(const TurnIntentCheckpointProjection&, const TurnIntentCheckpointProjection&) = default;
};

struct DocumentCellMergeConflictProjection {
  std::string component;
  std::string id;
  std::string reason;
  std::string detail;
  std::string recorded_cycle_id;
  friend bool operator==(const DocumentCellMergeConflictProjection&,
                         const DocumentCellMergeConflictProjection&) = default;
};

// The operator's latest steering of the cycle with the hash of the text it
// was read from.
struct RealtimeSteeringView {
  TurnSteeringProjection steering;
  std::string content_hash;
  friend bool operator==(const RealtimeSteeringView&, const RealtimeSteeringView&) = default;
};

struct CloseoutProjection {
  std::optional<std::string> cycle_id;
  std::optional<std::string> session_id;
  std::optional<ActiveCyclePhase> phase;
  std::optional<WritePhase> write_phase;
  std::optional<CloseoutOwnerProjection> owner;
  std::optional<TurnIntentCheckpointProjection> turn_intent_checkpoint;
  std::optional<std::string> capture_id;
  std::optional<std::string> response_sha256;
  std::optional<std::string> response_file_hash;
  std::optional<std::string> response_snapshot_hash;
  std::optional<CapturedResponseProjection> captured_response;
  std::optional<std::string> captured_response_retired_reason;
  std::optional<ResponseDraftProjection> response_draft;
  std::optional<std::string> response_draft_clear_reason;
  std::optional<std::string> patch_id;
  std::optional<ResponseCellProjection> response_cell;
  std::optional<std::string> commit;
  std::optional<std::string> abandoned_reason;
  std::optional<PendingResponseProjection> pending_response;
  std::optional<std::string> pending_response_clear_reason;
  std::optional<RealtimeSteeringView> realtime_steering;
  std::vector<DocumentCellMergeConflictProjection> semantic_merge_conflict_advisories;
  bool capture_replayed = false;
  bool session_check_passed = false;
  std::optional<bool> tracked_work_maintenance_required;
  friend bool operator==(const CloseoutProjection&, const CloseoutProjection&) = default;
};

// ---------------------------------------------------------------------------
// Document section

struct BaselineProjection {
  std::string cycle_id;
  std::string baseline_hash;
  std::optional<std::string> baseline_path;
  friend bool operator==(const BaselineProjection&, const BaselineProjection&) = default;
};

// A merge baseline or undo checkpoint. Contents are stored redacted, so a
// checkpoint may hold "[REDACTED…]" markers in place of secrets; such a
// checkpoint must never be written back into a document as it stands.
struct DocumentBaselineProjection {
  uint64_t generation = 0;
  std::string content_hash;
  std::string content;
  bool holds_redaction_markers = false;
  friend bool operator==(const DocumentBaselineProjection&, const DocumentBaselineProjection&) = default;
};

struct CrdtRecoveryProjection {
  uint64_t generation = 0;
  std::string projection_sha256;
  std::string projection_base64;
  std::string lineage;
  friend bool operator==(const CrdtRecoveryProjection&, const CrdtRecoveryProjection&) = default;
};

struct EditorOpCaptureProjection {
  uint64_t epoch = 0;
  std::string canonical_path;
  std::string base_hash;
  std::string ops_json;
  uint64_t updated_ms = 0;
  friend bool operator==(const EditorOpCaptureProjection&, const EditorOpCaptureProjection&) = default;
};

struct FileWatchChangeProjection {
  std::string path;
  uint64_t watch_generation = 0;
  std::string content_hash;
  friend bool operator==(const FileWatchChangeProjection&, const FileWatchChangeProjection&) = default;
};

struct DocumentDiskWriteProjection {
  uint64_t generation = 0;
  uint64_t content_len = 0;
  std::string content_hash;
  std::string write_id;
  std::string actor;
  friend bool operator==(const DocumentDiskWriteProjection&, const DocumentDiskWriteProjection&) = default;
};

struct DocumentAuthorityProjection {
  DocumentAuthority authority{};
  uint64_t authority_epoch = 0;
  std::string source;
  std::string reason;
  uint64_t write_fact_ordinal = 0;
  std::optional<std::string> content_hash;
  std::optional<std::string> editor_id;
  friend bool operator==(const DocumentAuthorityProjection&, const DocumentAuthorityProjection&) = default;
};

struct DocumentWriteIntentProjection {
  std::string intent_id;
  std::string expected_hash;
  std::string target_hash;
  std::string target_content;
  DeferredWriteSource source{};
  WriteDeferralReason reason{};
  uint64_t ordinal = 0;
  // The captured response as it stood when the write was deferred.
  std::optional<CapturedResponseProjection> continuation;
  std::optional<std::string> expected_content;
  friend bool operator==(const DocumentWriteIntentProjection&, const DocumentWriteIntentProjection&) = default;
};

struct DocumentCompactProjectionContinuation {
  std::string continuation_id;
  std::string file;
  std::string live_content;
  std::string committed_content;
  bool commit = false;
  std::optional<std::string> target_component;
  friend bool operator==(const DocumentCompactProjectionContinuation&,
                         const DocumentCompactProjectionContinuation&) = default;
};

struct ConvergedWriteProjection {
  std::string intent_id;
  std::string target_hash;
  DeferredWriteSource source{};
  uint64_t ordinal = 0;
  friend bool operator==(const ConvergedWriteProjection&, const ConvergedWriteProjection&) = default;
};

struct DocumentProjection {
  std::optional<BaselineProjection> latest_baseline;
  std::optional<DocumentBaselineProjection> merge_baseline;
  uint64_t merge_baseline_generation = 0;
  std::optional<DocumentBaselineProjection> undo_checkpoint;
  uint64_t undo_checkpoint_generation = 0;
  std::optional<CrdtRecoveryProjection> crdt_recovery_projection;
  uint64_t crdt_recovery_projection_generation = 0;
  std::optional<EditorOpCaptureProjection> editor_op_capture;
  std::optional<EditorOpCaptureProjection> last_editor_op_capture;
  uint64_t editor_op_capture_generation = 0;
  std::optional<FileWatchChangeProjection> latest_file_watch_change;
  std::optional<DocumentDiskWriteProjection> latest_disk_write;
  std::optional<DocumentAuthorityProjection> latest_authority;
  std::optional<DocumentAuthorityProjection> latest_editor_authority;
  std::optional<DocumentAuthorityProjection> latest_disk_authority;
  std::vector<DocumentWriteIntentProjection> pending_write_journal;
  std::optional<DocumentWriteIntentProjection> pending_write;
  std::optional<DocumentWriteIntentProjection> pending_external_disk;
  std::optional<DocumentCompactProjectionContinuation> pending_compact_projection;
  std::optional<ConvergedWriteProjection> latest_converged_write;
  uint64_t write_fact_ordinal = 0;
  friend bool operator==(const DocumentProjection&, const DocumentProjection&) = default;
};

// ---------------------------------------------------------------------------
// Queue section and hosting

struct QueueContextClearProjection {
  QueueContextClearPhase phase = QueueContextClearPhase::kIdle;
  std::string file;
  std::string target;
  std::string harness;
  std::string command;
  std::optional<std::string> source;
  std::optional<std::string> head_sha256;
  std::optional<uint64_t> head_bytes;
  uint64_t clear_epoch = 0;
  uint64_t marked_secs = 0;
  friend bool operator==(const QueueContextClearProjection&, const QueueContextClearProjection&) = default;
};

struct QueueDrainStallProjection {
  QueueDrainStallPhase phase = QueueDrainStallPhase::kIdle;
  std::string file;
  std::string cycle_id;
  uint64_t stall_epoch = 0;
  uint64_t recorded_secs = 0;
  uint64_t cleared_secs = 0;
  std::optional<std::string> clear_reason;
  friend bool operator==(const QueueDrainStallProjection&, const QueueDrainStallProjection&) = default;
};

struct QueueHeadProjection {
  QueueHeadPhase phase = QueueHeadPhase::kPending;
  bool drainable = false;
  std::optional<std::string> prompt_text;
  std::optional<std::string> backlog_id;
  std::optional<std::string> defer_reason;
  friend bool operator==(const QueueHeadProjection&, const QueueHeadProjection&) = default;
};

struct QueueProjection {
  QueueContextClearProjection context_clear;
  std::vector<QueueWorklistEntry> worklist;
  QueueDrainStallProjection drain_stall;
  std::optional<std::string> active_head;
  std::optional<std::string> worklist_queue_hash;
  std::set<std::string> active_heads;
  std::map<std::string, QueueHeadProjection> heads;
  std::set<std::string> completed_heads;
  bool worklist_active = false;
  friend bool operator==(const QueueProjection&, const QueueProjection&) = default;
};

struct SupervisorHostingProjection {
  std::string pane_session;
  uint64_t lease_epoch = 0;
  uint64_t hosting_epoch = 0;
  friend bool operator==(const SupervisorHostingProjection&, const SupervisorHostingProjection&) = default;
};

// ---------------------------------------------------------------------------
// Transport and visible-write sections

struct TransportPatchProjection {
  uint64_t actor_generation = 0;
  TransportPatchPhase phase = TransportPatchPhase::kQueued;
  friend bool operator==(const TransportPatchProjection&, const TransportPatchProjection&) = default;
};

struct TransportProjection {
  std::optional<uint64_t> editor_generation;
  std::map<std::string, TransportPatchProjection> patches;
  std::optional<std::string> last_rejected_reason;
  std::optional<std::string> last_unproven_reason;
  std::optional<std::string> last_retry_reason;
  std::optional<std::string> force_disk_reason;
  // Outcome bookkeeping, kept beside the section but not part of its
  // written form: the outcome taken per patch id and the outcome keys
  // ("tavrin-editor:<patch>:<generation>:<applied|rejected>") accepted or
  // refused for a generation mismatch.
  std::map<std::string, PatchOutcome> accepted_outcomes;
  std::set<std::string> accepted_outcome_keys;
  std::set<std::string> refused_outcome_keys;
  friend bool operator==(const TransportProjection&, const TransportProjection&) = default;
};

struct VisibleWriteCommitCandidateProjection {
  std::string patch_id;
  uint64_t model_revision = 0;
  std::string editor_visible_hash;
  std::string commit_candidate_hash;
  std::string source;
  std::optional<std::string> commit_candidate_content;
  friend bool operator==(const VisibleWriteCommitCandidateProjection&,
                         const VisibleWriteCommitCandidateProjection&) = default;
};

struct VisibleWriteMaterializedCarryForwardProjection {
  uint64_t model_revision = 0;
  std::string live_buffer_hash;
  std::string file_content_hash;
  std::string commit_candidate_hash;
  std::string source;
  friend bool operator==(const VisibleWriteMaterializedCarryForwardProjection&,
                         const VisibleWriteMaterializedCarryForwardProjection&) = default;
};

struct VisibleWriteProjection {
  std::optional<uint64_t> latest_model_revision;
  std::map<std::string, VisibleWriteCommitCandidateProjection> commit_candidates;
  std::map<std::string, VisibleWriteMaterializedCarryForwardProjection> materialized_carry_forward;
  friend bool operator==(const VisibleWriteProjection&, const VisibleWriteProjection&) = default;
};

// ---------------------------------------------------------------------------
// Supervisor, route and proof sections

struct SupervisorRecycleProjection {
  SupervisorRecyclePhase phase = SupervisorRecyclePhase::kSettled;
  std::string reason;
  uint64_t recycle_epoch = 0;
  uint64_t marked_secs = 0;
  friend bool operator==(const SupervisorRecycleProjection&, const SupervisorRecycleProjection&) = default;
};

struct OwnerProjection {
  std::optional<uint64_t> generation;
  ActorPhase phase = ActorPhase::kStarting;
  std::set<std::string> capabilities;
  friend bool operator==(const OwnerProjection&, const OwnerProjection&) = default;
};

// The startup-miss record; `origin` is kept as written ("fresh_start" or
// "routed_trigger").
struct StartupMissProjection {
  std::string file;
  std::string pane_id;
  std::string session_id;
  std::string harness;
  uint64_t timestamp = 0;
  std::string origin;
  std::optional<std::string> cycle_baseline_id;
  friend bool operator==(const StartupMissProjection&, const StartupMissProjection&) = default;
};

struct SupervisorProjection {
  std::optional<SupervisorRecycleProjection> recycle;
  std::map<OwnerRole, OwnerProjection> owners;
  std::optional<StartupMissProjection> startup_miss;
  friend bool operator==(const SupervisorProjection&, const SupervisorProjection&) = default;
};

struct RouteSubmitProjection {
  RouteSubmitPhase phase = RouteSubmitPhase::kIdle;
  std::string pane_id;
  std::string harness;
  std::string reason;
  uint64_t submit_epoch = 0;
  uint64_t marked_secs = 0;
  friend bool operator==(const RouteSubmitProjection&, const RouteSubmitProjection&) = default;
};

struct StartingActorTimeoutProjection {
  std::string pane_id;
  uint64_t generation = 0;
  std::string log_line;
  friend bool operator==(const StartingActorTimeoutProjection&, const StartingActorTimeoutProjection&) = default;
};

struct RouteProjection {
  std::optional<uint64_t> generation;
  std::optional<std::string> pane_id;
  std::optional<RouteSubmitProjection> submit;
  std::optional<StartingActorTimeoutProjection> starting_actor_timeout;
  std::set<std::string> dispatch_proofs;
  RouteReadiness readiness = RouteReadiness::kUnknown;
  friend bool operator==(const RouteProjection&, const RouteProjection&) = default;
};

struct ProofMarkerProjection {
  ProofMarkerPhase phase = ProofMarkerPhase::kUnknown;
  std::set<std::string> sources;
  friend bool operator==(const ProofMarkerProjection&, const ProofMarkerProjection&) = default;
};

struct TerminalCloseoutProofProjection {
  std::string cycle_id;
  std::string last_event;
  bool did_commit = false;
  std::string file_hash;
  std::string snapshot_hash;
  std::string head_hash;
  bool state_file_hash_matches = false;
  bool state_snapshot_hash_matches = false;
  HeadAgreement agreement{};
  bool response_materialized_in_head = false;
  std::optional<std::string> capture_id;
  std::optional<std::string> response_sha256;
  uint64_t recorded_at_ms = 0;
  friend bool operator==(const TerminalCloseoutProofProjection&, const TerminalCloseoutProofProjection&) = default;
};

struct CloseoutRecoveryEvidenceProjection {
  std::string evidence_key;
  std::string visible_markdown_hash;
  std::optional<std::string> snapshot_hash;
  std::optional<std::string> active_cycle_id;
  std::optional<ActiveCyclePhase> active_cycle_phase;
  std::optional<std::string> active_capture_id;
  std::optional<std::string> active_capture_cycle_id;
  std::optional<std::string> active_capture_state;
  std::optional<std::string> active_capture_response_sha256;
  CloseoutRecoveryResponseBodyEvidence response_body{};
  std::optional<CloseoutRecoveryQueueOnlyDriftEvidence> queue_only_drift;
  std::optional<SnapshotDriftKind> snapshot_head_drift;
  std::optional<SnapshotDriftKind> snapshot_visible_drift;
  CloseoutRecoveryEditorIpcEvidence editor_ipc{};
  CloseoutRecoveryBinaryFreshnessEvidence binary_freshness{};
  uint64_t recorded_at_ms = 0;
  friend bool operator==(const CloseoutRecoveryEvidenceProjection&,
                         const CloseoutRecoveryEvidenceProjection&) = default;
};

struct ProofProjection {
  std::optional<std::string> latest_terminal_closeout_cycle_id;
  std::optional<std::string> latest_closeout_recovery_evidence_key;
  std::map<std::string, ProofMarkerProjection> markers;
  std::map<std::string, TerminalCloseoutProofProjection> terminal_closeouts;
  std::map<std::string, CloseoutRecoveryEvidenceProjection> closeout_recovery_evidence;
  friend bool operator==(const ProofProjection&, const ProofProjection&) = default;
};

// ---------------------------------------------------------------------------
// The projection

// One fact the fold refused as stale: which section refused it, on behalf
// of which writer role.
struct RejectedStaleEvent {
  StateDomain domain{};
  OwnerRole owner{};
  friend bool operator==(const RejectedStaleEvent&, const RejectedStaleEvent&) = default;
};

struct DocumentStateProjection {
  QueueProjection queue;
  std::string document_hash;
  DocumentProjection document;
  TransportProjection transport;
  CloseoutProjection closeout;
  VisibleWriteProjection visible_write;
  SupervisorProjection supervisor;
  RouteProjection route;
  ProofProjection proof;
  std::optional<SupervisorHostingProjection> hosting;
  std::vector<RejectedStaleEvent> rejected_stale_events;
  friend bool operator==(const DocumentStateProjection&, const DocumentStateProjection&) = default;
};

}  // namespace tavrin::supervisor
