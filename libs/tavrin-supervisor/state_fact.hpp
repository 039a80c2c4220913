#pragma once
// State facts and the state events that carry them.
//
// A `StateFact` records one change of a document's turn-cycle state, in one
// of 75 kinds; a `StateEvent` wraps it with the event's identity. Both are
// stored as compact JSON: the event as {"event_id":…,"causation_id":…,
// "fact":…} ("causation_id" left out when absent), the fact as an object
// whose first member "type" holds the kind's tag, followed by the kind's
// fields in declared order. Each kind is declared once (see the *_facts.hpp
// files); its reader, writer, equality, tag and domain follow from that.
//
// Reading is strict: a fact is an object (members in any order, "type"
// anywhere among them, unknown members skipped, a repeated member refused)
// or an array (the tag, then the fields by position). The whole fact is
// checked for syntax before its kind reads it, so a kind's errors are placed
// just past the fact's closing bracket. Every error ends in
// " at line L column C".

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-json/json.hpp"
#include "tavrin-supervisor/closeout_facts.hpp"
#include "tavrin-supervisor/document_facts.hpp"
#include "tavrin-supervisor/proof_facts.hpp"
#include "tavrin-supervisor/queue_facts.hpp"
#include "tavrin-supervisor/route_facts.hpp"
#include "tavrin-supervisor/state_domain.hpp"
#include "tavrin-supervisor/state_fact_values.hpp"
#include "tavrin-supervisor/supervisor_facts.hpp"
#include "tavrin-supervisor/transport_facts.hpp"

namespace tavrin::supervisor {

// The 75 kinds, in their fixed order: a kind's position (0 to 74) orders
// every table of kinds and is never written.
using StateFactKind = std::variant<
    PreflightStarted, TurnIntentCheckpointed, RealtimeSteeringObserved, BaselineSaved, DocumentBaselineCheckpointed,
    DocumentBaselineCleared, UndoCheckpointed, UndoCheckpointCleared, CrdtRecoveryProjectionCheckpointed,
    CrdtRecoveryProjectionCleared, EditorOpCaptureCheckpointed, EditorOpCaptureCleared, FileWatchChangeObserved,
    DocumentDiskWriteObserved, DocumentAuthorityObserved, DocumentSessionIdentityObserved, DocumentWriteDeferred,
    DocumentWriteConverged, DocumentCompactProjectionRetained, DocumentCompactProjectionSettled, QueueHeadSelected,
    QueueHeadDeferred, QueueHeadCompleted, QueueWorklistProjected, QueueContextClearStarted, QueueContextClearSettled,
    QueueContextClearDeferred, QueueDrainStallContinuationRecorded, QueueDrainStallContinuationCleared,
    SupervisorHosting, SupervisorRecycleRequested, SupervisorRecycleStarted, SupervisorRecycleSettled,
    RouteSubmitStarted, RouteSubmitSettled, RouteSubmitBlocked, ResponseCaptured, CloseoutOwnerClaimed,
    CloseoutOwnerReleased, CapturedResponseRetired, CapturedResponseReactivated, ResponseDraftCheckpointed,
    ResponseDraftCleared, ResponseReplayObserved, WriteApplied, ResponseCellAdded, CommitObserved, SessionCheckPassed,
    CycleAbandoned, FalseStaleCaptureReactivated, DocumentCellMergeConflictObserved, LegacyMergeConflictCarriedForward,
    OwnerGenerationChanged, EditorPatchQueued, EditorPatchApplied, EditorPatchRejected,
    VisibleWriteCommitCandidateObserved, VisibleWriteMaterializedCarryForwardObserved, IpcProofInsufficient,
    EditorPatchRetryRequested, ForceDiskFallbackRecorded, TerminalCloseoutProofRecorded,
    CloseoutRecoveryEvidenceRecorded, ActorLifecycleObserved, AgentRestartPerformed, CapabilityProofObserved,
    StartingActorTimeoutRecorded, StartingActorTimeoutCleared, StartupMissRecorded, StartupMissCleared,
    RoutePaneObserved, RouteReadinessObserved, DispatchProofObserved, ProofMarkerObserved, ProofMarkerDisproved>;

inline constexpr size_t kStateFactKindCount = std::variant_size_v<StateFactKind>;

struct StateFact {
  StateFactKind kind;
  friend bool operator==(const StateFact&, const StateFact&) = default;
};

// A second name that readers take for `document_cell_merge_conflict_observed`;
// it is never written.
inline constexpr std::string_view kMergeAckRecordedTag = "document_cell_merge_ack_recorded";

namespace detail {
template <class V>
struct KindTable;
template <class... Kinds>
struct KindTable<std::variant<Kinds...>> {
  static constexpr std::array<std::string_view, sizeof...(Kinds)> tags{Kinds::kTag...};
  static constexpr std::array<StateDomain, sizeof...(Kinds)> domains{Kinds::kDomain...};
  static constexpr std::array<std::string_view, sizeof...(Kinds)> descriptions{
      json_record(std::type_identity<Kinds>{}).description...};
  static constexpr std::array<size_t, sizeof...(Kinds)> field_counts{
      std::tuple_size_v<decltype(json_record(std::type_identity<Kinds>{}).fields)>...};
};
using StateFactKindTable = KindTable<StateFactKind>;
}  // namespace detail

constexpr auto json_tagged_choice(std::type_identity<StateFact>) {
  constexpr auto& tags = detail::StateFactKindTable::tags;
  json::TaggedChoiceDecl<StateFact, StateFactKind, kStateFactKindCount, kStateFactKindCount + 1> decl{
      &StateFact::kind, "type", "internally tagged enum StateFact", tags, {}, {}, false};
  size_t next = 0;
  for (size_t kind = 0; kind < tags.size(); ++kind) {
    // Listed just before the name it stands for.
    if (tags[kind] == DocumentCellMergeConflictObserved::kTag) {
      decl.accepted[next] = kMergeAckRecordedTag;
      decl.accepted_alternative[next++] = static_cast<uint16_t>(kind);
    }
    decl.accepted[next] = tags[kind];
    decl.accepted_alternative[next++] = static_cast<uint16_t>(kind);
  }
  return decl;
}

struct StateEvent {
  std::string event_id;
  std::optional<std::string> causation_id;
  StateFact fact;
  friend bool operator==(const StateEvent&, const StateEvent&) = default;
};
constexpr auto json_record(std::type_identity<StateEvent>) {
  return json::record<StateEvent>("struct StateEvent", json::required("event_id", &StateEvent::event_id),
                                  json::optional("causation_id", &StateEvent::causation_id),
                                  json::required("fact", &StateEvent::fact));
}

// Reading. Each takes one whole JSON text (white space around it allowed).
Result<StateFact> read_state_fact(std::string_view text);
Result<StateEvent> read_state_event(std::string_view text);
// The position of the kind that a tag names (the second name included), or
// none.
std::optional<size_t> resolve_state_fact_tag(std::string_view tag);

// Writing. Fails only when a text field is not valid UTF-8: such a row
// could never be read back, and one unreadable row fails a document's whole
// load.
Result<std::string> serialize_statefact(const StateFact& fact);
Result<std::string> serialize_state_event(const StateEvent& event);

// Accessors; none fails or copies.
std::string_view statefact_document_hash(const StateFact& fact);
// The kind's tag: what "type" and the `fact_type` column hold.
std::string_view statefact_fact_type(const StateFact& fact);
StateDomain statefact_domain(const StateFact& fact);
// The kind's type name as errors quote it ("PreflightStarted").
std::string_view statefact_type_name(const StateFact& fact);
// The texts of a kind, by position (below kStateFactKindCount): tag, type name, the expectation that an
// array too short for it shows ("struct variant StateFact::X with N
// elements") and its domain.
struct StateFactKindTexts {
  std::string_view tag;
  std::string_view type_name;
  std::string element_count_text;
  StateDomain domain;
};
StateFactKindTexts state_fact_kind_texts(size_t kind);

// The events without repeats: an event is kept only when no earlier one had
// the same `event_id`; input order is kept.
std::vector<const StateEvent*> dedupe_state_events_by_id(const std::vector<StateEvent>& events);
// The document's events after removing repeats.
size_t count_document_state_events(const std::vector<StateEvent>& events, std::string_view document_hash);

}  // namespace tavrin::supervisor
