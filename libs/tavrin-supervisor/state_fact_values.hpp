#pragma once
// The values that state facts carry beyond text, numbers and flags: closed
// enumerations (written as their name), two enumerations that also take free
// text, and the records nested in facts, three of them tagged by "kind".

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "tavrin-base/error.hpp"
#include "tavrin-json/json.hpp"

namespace tavrin::supervisor {

// ---------------------------------------------------------------------------
// Closed enumerations

// Which copy of a document is the authoritative one.
enum class DocumentAuthority : uint8_t {
  kDiskReplica,
  kEditorRelay,
  kEditorAttachedMissingReplica,
  kEditorSyncPending
};
constexpr auto json_names(std::type_identity<DocumentAuthority>) {
  return std::array<std::string_view, 4>{"disk_replica", "editor_relay", "editor_attached_missing_replica",
                                         "editor_sync_pending"};
}
using DocumentAuthorityKind = DocumentAuthority;

// The role in which a process owns a document's actor.
enum class OwnerRole : uint8_t { kDocumentWriter, kEditorIpcBridge, kRouteDispatch, kSupervisor, kQueueOrchestrator };
constexpr auto json_names(std::type_identity<OwnerRole>) {
  return std::array<std::string_view, 5>{"document_writer", "editor_ipc_bridge", "route_dispatch", "supervisor",
                                         "queue_orchestrator"};
}
using ActorOwner = OwnerRole;
using StateOwner = OwnerRole;

// How the file, its stored snapshot and the committed head agree when a
// closeout is proven.
enum class HeadAgreement : uint8_t {
  kFileSnapshotHead,
  kFileSnapshotTransientHead,
  kSnapshotHeadVisibleDrift,
  kSnapshotTransientHeadVisibleDrift,
};
constexpr auto json_names(std::type_identity<HeadAgreement>) {
  return std::array<std::string_view, 4>{"file_snapshot_head", "file_snapshot_transient_head",
                                         "snapshot_head_visible_drift", "snapshot_transient_head_visible_drift"};
}
using TerminalCloseoutAgreement = HeadAgreement;

// The phase of a document's active turn cycle.
enum class ActiveCyclePhase : uint8_t { kPreflightStarted, kResponseCaptured, kWriteApplied, kCommitted, kAbandoned };
constexpr auto json_names(std::type_identity<ActiveCyclePhase>) {
  return std::array<std::string_view, 5>{"preflight_started", "response_captured", "write_applied", "committed",
                                         "abandoned"};
}
using CyclePhase = ActiveCyclePhase;

// How far two texts of a document differ.
enum class SnapshotDriftKind : uint8_t { kBoundaryOnly, kMetadataOnly, kContent };
constexpr auto json_names(std::type_identity<SnapshotDriftKind>) {
  return std::array<std::string_view, 3>{"boundary_only", "metadata_only", "content"};
}
using CloseoutRecoverySnapshotDrift = SnapshotDriftKind;

// What was observed of a document's agent actor.
enum class ActorLifecycleEvent : uint8_t {
  kStartingObserved,
  kReadyObserved,
  kBusyObserved,
  kWaitingInputObserved,
  kRestartRequested,
  kRestartPerformed,
  kStaleObserved,
  kClosedObserved,
  kCapabilityProofObserved,
};
constexpr auto json_names(std::type_identity<ActorLifecycleEvent>) {
  return std::array<std::string_view, 9>{"starting_observed",      "ready_observed",    "busy_observed",
                                         "waiting_input_observed", "restart_requested", "restart_performed",
                                         "stale_observed",         "closed_observed",   "capability_proof_observed"};
}

// A step of routing a prompt into the document's pane.
enum class RouteReadinessEvent : uint8_t {
  kPaneObserved,
  kPromptReady,
  kDispatchAuthorized,
  kDispatchAccepted,
  kDispatchProven,
  kBlocked,
  kReset,
};
constexpr auto json_names(std::type_identity<RouteReadinessEvent>) {
  return std::array<std::string_view, 7>{
      "pane_observed", "prompt_ready", "dispatch_authorized", "dispatch_accepted", "dispatch_proven",
      "blocked",       "reset"};
}

// The kind of a queue item in a worklist.
enum class QueueWorklistEntryKind : uint8_t { kPrompt, kPreset, kDispatch };
constexpr auto json_names(std::type_identity<QueueWorklistEntryKind>) {
  return std::array<std::string_view, 3>{"prompt", "preset", "dispatch"};
}

// How an edited text compares with its baseline; the state of steering.
enum class BaselineComparison : uint8_t { kNone, kPromptTarget, kContentEdit, kPromptDeleted, kPromptReduced };
constexpr auto json_names(std::type_identity<BaselineComparison>) {
  return std::array<std::string_view, 5>{"none", "prompt_target", "content_edit", "prompt_deleted", "prompt_reduced"};
}
using TurnSteeringState = BaselineComparison;

// ---------------------------------------------------------------------------
// Enumerations that also take free text. Made from any text, never failing:
// a known name (or a second name of a known value) gives that value, any
// other text, the empty text included, is kept as free text. Written as the
// known value's name or the free text unchanged.

// Why a document write waits.
struct WriteDeferralReason {
  enum class Known : uint8_t {
    kEditorOwnerWithoutRegisteredReplica,
    kEditorDeliveryWorkerStale,
    kEditorProjectionPending,
    kMergeUnsavedEditorCutWithDeferredTarget,
    kRetainEditorReconnectLineageBeforeDiskProjection,
    kPendingUserDecisionExternalDiskVsEditor,
    kExtendPendingEditorReconnectTarget,
  };
  std::variant<std::string, Known> value;

  static WriteDeferralReason from_text(std::string_view text);
  std::string_view text() const;
  friend bool operator==(const WriteDeferralReason&, const WriteDeferralReason&) = default;
};
Status json_read(json::Reader& r, WriteDeferralReason& out);
void json_write(json::Writer& w, const WriteDeferralReason& value);

// Where a deferred document write came from.
struct DeferredWriteSource {
  enum class Known : uint8_t {
    kPendingWrite,
    kPendingAddSync,
    kPendingAddSyncFallback,
    kPostCommitReposition,
    kSerializedAtomicWrite,
    kSerializedAtomicWriteEditorSavePending,
    kSerializedAtomicWriteProjectionRebase,
    kEditorReconnect,
    kForceDisk,
    kRepairForceDisk,
  };
  std::variant<std::string, Known> value;

  static DeferredWriteSource from_text(std::string_view text);
  std::string_view text() const;
  friend bool operator==(const DeferredWriteSource&, const DeferredWriteSource&) = default;
};
Status json_read(json::Reader& r, DeferredWriteSource& out);
void json_write(json::Writer& w, const DeferredWriteSource& value);

// ---------------------------------------------------------------------------
// Nested records

// One queue item of a worklist.
struct QueueWorklistEntry {
  QueueWorklistEntryKind kind{};
  std::string text;
  std::optional<std::string> node_key;
  std::optional<std::string> backlog_id;
  bool drainable = false;
  friend bool operator==(const QueueWorklistEntry&, const QueueWorklistEntry&) = default;
};
constexpr auto json_record(std::type_identity<QueueWorklistEntry>) {
  return json::record<QueueWorklistEntry>(
      "struct QueueWorklistEntry", json::required("kind", &QueueWorklistEntry::kind),
      json::required("text", &QueueWorklistEntry::text), json::optional("node_key", &QueueWorklistEntry::node_key),
      json::optional("backlog_id", &QueueWorklistEntry::backlog_id),
      json::required("drainable", &QueueWorklistEntry::drainable));
}

// One steering element.
struct TurnSteeringElementProjection {
  TurnSteeringState state{};
  uint64_t ordinal = 0;
  std::optional<std::string> preview;
  std::string verbatim;
  friend bool operator==(const TurnSteeringElementProjection&, const TurnSteeringElementProjection&) = default;
};
constexpr auto json_record(std::type_identity<TurnSteeringElementProjection>) {
  return json::record<TurnSteeringElementProjection>(
      "struct TurnSteeringElementProjection", json::required("state", &TurnSteeringElementProjection::state),
      json::required("ordinal", &TurnSteeringElementProjection::ordinal).as_size(),
      json::optional("preview", &TurnSteeringElementProjection::preview),
      json::required("verbatim", &TurnSteeringElementProjection::verbatim));
}

// The steering the operator wrote into a document during a cycle. Every
// field has a default and is left out while it holds it, so the all-default
// projection is written as {}; elements are written in byte order of keys.
struct TurnSteeringProjection {
  std::optional<std::string> observed_content_hash;
  TurnSteeringState state{};
  uint64_t count = 0;
  std::optional<std::string> preview;
  std::optional<std::string> verbatim;
  std::map<std::string, TurnSteeringElementProjection> elements;
  friend bool operator==(const TurnSteeringProjection&, const TurnSteeringProjection&) = default;
};
constexpr auto json_record(std::type_identity<TurnSteeringProjection>) {
  return json::record<TurnSteeringProjection>(
      "struct TurnSteeringProjection",
      json::optional("observed_content_hash", &TurnSteeringProjection::observed_content_hash),
      json::defaulted("state", &TurnSteeringProjection::state),
      json::defaulted("count", &TurnSteeringProjection::count).as_size(),
      json::optional("preview", &TurnSteeringProjection::preview),
      json::optional("verbatim", &TurnSteeringProjection::verbatim),
      json::defaulted("elements", &TurnSteeringProjection::elements));
}

// Whether a closeout's drift lies in the queue only.
struct CloseoutRecoveryQueueOnlyDriftEvidence {
  bool file_hash_mismatch = false;
  bool snapshot_hash_mismatch = false;
  bool proven_queue_only = false;
  friend bool operator==(const CloseoutRecoveryQueueOnlyDriftEvidence&,
                         const CloseoutRecoveryQueueOnlyDriftEvidence&) = default;
};
constexpr auto json_record(std::type_identity<CloseoutRecoveryQueueOnlyDriftEvidence>) {
  return json::record<CloseoutRecoveryQueueOnlyDriftEvidence>(
      "struct CloseoutRecoveryQueueOnlyDriftEvidence",
      json::required("file_hash_mismatch", &CloseoutRecoveryQueueOnlyDriftEvidence::file_hash_mismatch),
      json::required("snapshot_hash_mismatch", &CloseoutRecoveryQueueOnlyDriftEvidence::snapshot_hash_mismatch),
      json::required("proven_queue_only", &CloseoutRecoveryQueueOnlyDriftEvidence::proven_queue_only));
}

// Where the captured response body stands against the visible document;
// tagged by "kind".
struct CloseoutRecoveryResponseBodyEvidence {
  using NoActiveCapture = json::Unit;
  struct EmptyCapture {
    std::string capture_id;
    friend bool operator==(const EmptyCapture&, const EmptyCapture&) = default;
  };
  struct PresentInVisible {
    std::string capture_id;
    friend bool operator==(const PresentInVisible&, const PresentInVisible&) = default;
  };
  struct SupersededByVisibleExchange {
    std::string capture_id;
    std::string proof;
    friend bool operator==(const SupersededByVisibleExchange&, const SupersededByVisibleExchange&) = default;
  };
  struct MissingFromVisible {
    std::string capture_id;
    friend bool operator==(const MissingFromVisible&, const MissingFromVisible&) = default;
  };
  std::variant<NoActiveCapture, EmptyCapture, PresentInVisible, SupersededByVisibleExchange, MissingFromVisible> value;
  friend bool operator==(const CloseoutRecoveryResponseBodyEvidence&,
                         const CloseoutRecoveryResponseBodyEvidence&) = default;
};
constexpr auto json_record(std::type_identity<CloseoutRecoveryResponseBodyEvidence::EmptyCapture>) {
  using R = CloseoutRecoveryResponseBodyEvidence::EmptyCapture;
  return json::record<R>("struct variant CloseoutRecoveryResponseBodyEvidence::EmptyCapture",
                         json::required("capture_id", &R::capture_id));
}
constexpr auto json_record(std::type_identity<CloseoutRecoveryResponseBodyEvidence::PresentInVisible>) {
  using R = CloseoutRecoveryResponseBodyEvidence::PresentInVisible;
  return json::record<R>("struct variant CloseoutRecoveryResponseBodyEvidence::PresentInVisible",
                         json::required("capture_id", &R::capture_id));
}
constexpr auto json_record(std::type_identity<CloseoutRecoveryResponseBodyEvidence::SupersededByVisibleExchange>) {
  using R = CloseoutRecoveryResponseBodyEvidence::SupersededByVisibleExchange;
  return json::record<R>("struct variant CloseoutRecoveryResponseBodyEvidence::SupersededByVisibleExchange",
                         json::required("capture_id", &R::capture_id), json::required("proof", &R::proof));
}
constexpr auto json_record(std::type_identity<CloseoutRecoveryResponseBodyEvidence::MissingFromVisible>) {
  using R = CloseoutRecoveryResponseBodyEvidence::MissingFromVisible;
  return json::record<R>("struct variant CloseoutRecoveryResponseBodyEvidence::MissingFromVisible",
                         json::required("capture_id", &R::capture_id));
}
constexpr auto json_tagged_choice(std::type_identity<CloseoutRecoveryResponseBodyEvidence>) {
  return json::tagged_choice(&CloseoutRecoveryResponseBodyEvidence::value, "kind",
                             "internally tagged enum CloseoutRecoveryResponseBodyEvidence",
                             {"no_active_capture", "empty_capture", "present_in_visible",
                              "superseded_by_visible_exchange", "missing_from_visible"},
                             json::IndexTags::kAccepted);
}

// What the editor connection showed of the document's live buffers; tagged
// by "kind". (The alternatives carry no member initializers, which a class
// nested in the variant's owner cannot use; value-initialize them: `{}`.)
struct CloseoutRecoveryEditorIpcEvidence {
  struct NoLiveBuffer {
    bool socket_degraded;
    friend bool operator==(const NoLiveBuffer&, const NoLiveBuffer&) = default;
  };
  struct FreshLiveBuffer {
    uint64_t live_buffer_count;
    bool socket_degraded;
    friend bool operator==(const FreshLiveBuffer&, const FreshLiveBuffer&) = default;
  };
  struct DivergedLiveBuffer {
    uint64_t live_buffer_count;
    std::optional<std::string> editor_id;
    uint64_t live_len;
    std::string live_hash;
    bool socket_degraded;
    friend bool operator==(const DivergedLiveBuffer&, const DivergedLiveBuffer&) = default;
  };
  std::variant<NoLiveBuffer, FreshLiveBuffer, DivergedLiveBuffer> value;
  friend bool operator==(const CloseoutRecoveryEditorIpcEvidence&, const CloseoutRecoveryEditorIpcEvidence&) = default;
};
constexpr auto json_record(std::type_identity<CloseoutRecoveryEditorIpcEvidence::NoLiveBuffer>) {
  using R = CloseoutRecoveryEditorIpcEvidence::NoLiveBuffer;
  return json::record<R>("struct variant CloseoutRecoveryEditorIpcEvidence::NoLiveBuffer",
                         json::required("socket_degraded", &R::socket_degraded));
}
constexpr auto json_record(std::type_identity<CloseoutRecoveryEditorIpcEvidence::FreshLiveBuffer>) {
  using R = CloseoutRecoveryEditorIpcEvidence::FreshLiveBuffer;
  return json::record<R>("struct variant CloseoutRecoveryEditorIpcEvidence::FreshLiveBuffer",
                         json::required("live_buffer_count", &R::live_buffer_count).as_size(),
                         json::required("socket_degraded", &R::socket_degraded));
}
constexpr auto json_record(std::type_identity<CloseoutRecoveryEditorIpcEvidence::DivergedLiveBuffer>) {
  using R = CloseoutRecoveryEditorIpcEvidence::DivergedLiveBuffer;
  return json::record<R>("struct variant CloseoutRecoveryEditorIpcEvidence::DivergedLiveBuffer",
                         json::required("live_buffer_count", &R::live_buffer_count).as_size(),
                         json::optional("editor_id", &R::editor_id), json::required("live_len", &R::live_len).as_size(),
                         json::required("live_hash", &R::live_hash),
                         json::required("socket_degraded", &R::socket_degraded));
}
constexpr auto json_tagged_choice(std::type_identity<CloseoutRecoveryEditorIpcEvidence>) {
  return json::tagged_choice(
      &CloseoutRecoveryEditorIpcEvidence::value, "kind", "internally tagged enum CloseoutRecoveryEditorIpcEvidence",
      {"no_live_buffer", "fresh_live_buffer", "diverged_live_buffer"}, json::IndexTags::kAccepted);
}

// Whether the running executable was found stale; tagged by "kind".
struct CloseoutRecoveryBinaryFreshnessEvidence {
  using NoStaleWarning = json::Unit;
  struct Stale {
    std::string warning;
    friend bool operator==(const Stale&, const Stale&) = default;
  };
  std::variant<NoStaleWarning, Stale> value;
  friend bool operator==(const CloseoutRecoveryBinaryFreshnessEvidence&,
                         const CloseoutRecoveryBinaryFreshnessEvidence&) = default;
};
constexpr auto json_record(std::type_identity<CloseoutRecoveryBinaryFreshnessEvidence::Stale>) {
  using R = CloseoutRecoveryBinaryFreshnessEvidence::Stale;
  return json::record<R>("struct variant CloseoutRecoveryBinaryFreshnessEvidence::Stale",
                         json::required("warning", &R::warning));
}
constexpr auto json_tagged_choice(std::type_identity<CloseoutRecoveryBinaryFreshnessEvidence>) {
  return json::tagged_choice(&CloseoutRecoveryBinaryFreshnessEvidence::value, "kind",
                             "internally tagged enum CloseoutRecoveryBinaryFreshnessEvidence",
                             {"no_stale_warning", "stale"}, json::IndexTags::kAccepted);
}

}  // namespace tavrin::supervisor
