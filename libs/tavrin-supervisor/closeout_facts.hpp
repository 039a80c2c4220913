#pragma once
// State facts about the turn cycle from preflight to closeout: intents, steering, captures, drafts, closeout owners and
// the outcome of a turn.
//
// Each kind is declared once: its fields in stored order, its tag and its
// domain; the reader, the writer and equality follow from the declaration.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tavrin-json/json.hpp"
#include "tavrin-supervisor/state_domain.hpp"
#include "tavrin-supervisor/state_fact_values.hpp"

namespace tavrin::supervisor {

struct PreflightStarted {
  static constexpr std::string_view kTag = "preflight_started";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::optional<std::string> session_id;
  std::optional<bool> tracked_work_maintenance_required;
  friend bool operator==(const PreflightStarted&, const PreflightStarted&) = default;
};

constexpr auto json_record(std::type_identity<PreflightStarted>) {
  return json::record<PreflightStarted>(
      "struct variant StateFact::PreflightStarted", json::required("document_hash", &PreflightStarted::document_hash),
      json::required("cycle_id", &PreflightStarted::cycle_id),
      json::optional("session_id", &PreflightStarted::session_id),
      json::optional("tracked_work_maintenance_required", &PreflightStarted::tracked_work_maintenance_required));
}

struct TurnIntentCheckpointed {
  static constexpr std::string_view kTag = "turn_intent_checkpointed";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  uint64_t checkpoint_sequence = 0;
  std::string state_sha256;
  std::string state_json;
  friend bool operator==(const TurnIntentCheckpointed&, const TurnIntentCheckpointed&) = default;
};

constexpr auto json_record(std::type_identity<TurnIntentCheckpointed>) {
  return json::record<TurnIntentCheckpointed>(
      "struct variant StateFact::TurnIntentCheckpointed",
      json::required("document_hash", &TurnIntentCheckpointed::document_hash),
      json::required("cycle_id", &TurnIntentCheckpointed::cycle_id),
      json::defaulted_written("checkpoint_sequence", &TurnIntentCheckpointed::checkpoint_sequence),
      json::required("state_sha256", &TurnIntentCheckpointed::state_sha256),
      json::required("state_json", &TurnIntentCheckpointed::state_json));
}

struct RealtimeSteeringObserved {
  static constexpr std::string_view kTag = "realtime_steering_observed";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  TurnSteeringProjection steering{};
  std::string content_hash;
  friend bool operator==(const RealtimeSteeringObserved&, const RealtimeSteeringObserved&) = default;
};

constexpr auto json_record(std::type_identity<RealtimeSteeringObserved>) {
  return json::record<RealtimeSteeringObserved>(
      "struct variant StateFact::RealtimeSteeringObserved",
      json::required("document_hash", &RealtimeSteeringObserved::document_hash),
      json::required("cycle_id", &RealtimeSteeringObserved::cycle_id),
      json::required("steering", &RealtimeSteeringObserved::steering),
      json::required("content_hash", &RealtimeSteeringObserved::content_hash));
}

struct ResponseCaptured {
  static constexpr std::string_view kTag = "response_captured";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::string capture_id;
  std::string response_sha256;
  std::optional<std::string> response_body;
  std::optional<std::string> intent_body;
  std::optional<std::string> mutation_plan_json;
  std::optional<std::string> file_hash;
  std::optional<std::string> snapshot_hash;
  std::optional<std::string> baseline_content;
  friend bool operator==(const ResponseCaptured&, const ResponseCaptured&) = default;
};

constexpr auto json_record(std::type_identity<ResponseCaptured>) {
  return json::record<ResponseCaptured>("struct variant StateFact::ResponseCaptured",
                                        json::required("document_hash", &ResponseCaptured::document_hash),
                                        json::required("cycle_id", &ResponseCaptured::cycle_id),
                                        json::required("capture_id", &ResponseCaptured::capture_id),
                                        json::required("response_sha256", &ResponseCaptured::response_sha256),
                                        json::optional("response_body", &ResponseCaptured::response_body),
                                        json::optional("intent_body", &ResponseCaptured::intent_body),
                                        json::optional("mutation_plan_json", &ResponseCaptured::mutation_plan_json),
                                        json::optional("file_hash", &ResponseCaptured::file_hash),
                                        json::optional("snapshot_hash", &ResponseCaptured::snapshot_hash),
                                        json::optional("baseline_content", &ResponseCaptured::baseline_content));
}

struct CloseoutOwnerClaimed {
  static constexpr std::string_view kTag = "closeout_owner_claimed";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::string owner_id;
  uint32_t owner_pid = 0;
  std::string role;
  uint64_t claimed_secs = 0;
  uint64_t expires_secs = 0;
  friend bool operator==(const CloseoutOwnerClaimed&, const CloseoutOwnerClaimed&) = default;
};

constexpr auto json_record(std::type_identity<CloseoutOwnerClaimed>) {
  return json::record<CloseoutOwnerClaimed>("struct variant StateFact::CloseoutOwnerClaimed",
                                            json::required("document_hash", &CloseoutOwnerClaimed::document_hash),
                                            json::required("cycle_id", &CloseoutOwnerClaimed::cycle_id),
                                            json::required("owner_id", &CloseoutOwnerClaimed::owner_id),
                                            json::required("owner_pid", &CloseoutOwnerClaimed::owner_pid),
                                            json::required("role", &CloseoutOwnerClaimed::role),
                                            json::required("claimed_secs", &CloseoutOwnerClaimed::claimed_secs),
                                            json::required("expires_secs", &CloseoutOwnerClaimed::expires_secs));
}

struct CloseoutOwnerReleased {
  static constexpr std::string_view kTag = "closeout_owner_released";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::string owner_id;
  std::string reason;
  uint64_t released_secs = 0;
  friend bool operator==(const CloseoutOwnerReleased&, const CloseoutOwnerReleased&) = default;
};

constexpr auto json_record(std::type_identity<CloseoutOwnerReleased>) {
  return json::record<CloseoutOwnerReleased>("struct variant StateFact::CloseoutOwnerReleased",
                                             json::required("document_hash", &CloseoutOwnerReleased::document_hash),
                                             json::required("cycle_id", &CloseoutOwnerReleased::cycle_id),
                                             json::required("owner_id", &CloseoutOwnerReleased::owner_id),
                                             json::required("reason", &CloseoutOwnerReleased::reason),
                                             json::required("released_secs", &CloseoutOwnerReleased::released_secs));
}

struct CapturedResponseRetired {
  static constexpr std::string_view kTag = "captured_response_retired";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::string capture_id;
  std::string reason;
  friend bool operator==(const CapturedResponseRetired&, const CapturedResponseRetired&) = default;
};

constexpr auto json_record(std::type_identity<CapturedResponseRetired>) {
  return json::record<CapturedResponseRetired>("struct variant StateFact::CapturedResponseRetired",
                                               json::required("document_hash", &CapturedResponseRetired::document_hash),
                                               json::required("cycle_id", &CapturedResponseRetired::cycle_id),
                                               json::required("capture_id", &CapturedResponseRetired::capture_id),
                                               json::required("reason", &CapturedResponseRetired::reason));
}

struct CapturedResponseReactivated {
  static constexpr std::string_view kTag = "captured_response_reactivated";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::string capture_id;
  friend bool operator==(const CapturedResponseReactivated&, const CapturedResponseReactivated&) = default;
};

constexpr auto json_record(std::type_identity<CapturedResponseReactivated>) {
  return json::record<CapturedResponseReactivated>(
      "struct variant StateFact::CapturedResponseReactivated",
      json::required("document_hash", &CapturedResponseReactivated::document_hash),
      json::required("cycle_id", &CapturedResponseReactivated::cycle_id),
      json::required("capture_id", &CapturedResponseReactivated::capture_id));
}

struct ResponseDraftCheckpointed {
  static constexpr std::string_view kTag = "response_draft_checkpointed";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::string checkpoint_id;
  uint64_t checkpoint_count = 0;
  std::string response_sha256;
  std::string response_body;
  std::optional<std::string> file_hash;
  friend bool operator==(const ResponseDraftCheckpointed&, const ResponseDraftCheckpointed&) = default;
};

constexpr auto json_record(std::type_identity<ResponseDraftCheckpointed>) {
  return json::record<ResponseDraftCheckpointed>(
      "struct variant StateFact::ResponseDraftCheckpointed",
      json::required("document_hash", &ResponseDraftCheckpointed::document_hash),
      json::required("cycle_id", &ResponseDraftCheckpointed::cycle_id),
      json::required("checkpoint_id", &ResponseDraftCheckpointed::checkpoint_id),
      json::required("checkpoint_count", &ResponseDraftCheckpointed::checkpoint_count),
      json::required("response_sha256", &ResponseDraftCheckpointed::response_sha256),
      json::required("response_body", &ResponseDraftCheckpointed::response_body),
      json::optional("file_hash", &ResponseDraftCheckpointed::file_hash));
}

struct ResponseDraftCleared {
  static constexpr std::string_view kTag = "response_draft_cleared";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::string reason;
  friend bool operator==(const ResponseDraftCleared&, const ResponseDraftCleared&) = default;
};

constexpr auto json_record(std::type_identity<ResponseDraftCleared>) {
  return json::record<ResponseDraftCleared>("struct variant StateFact::ResponseDraftCleared",
                                            json::required("document_hash", &ResponseDraftCleared::document_hash),
                                            json::required("cycle_id", &ResponseDraftCleared::cycle_id),
                                            json::required("reason", &ResponseDraftCleared::reason));
}

struct ResponseReplayObserved {
  static constexpr std::string_view kTag = "response_replay_observed";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::string capture_id;
  friend bool operator==(const ResponseReplayObserved&, const ResponseReplayObserved&) = default;
};

constexpr auto json_record(std::type_identity<ResponseReplayObserved>) {
  return json::record<ResponseReplayObserved>("struct variant StateFact::ResponseReplayObserved",
                                              json::required("document_hash", &ResponseReplayObserved::document_hash),
                                              json::required("cycle_id", &ResponseReplayObserved::cycle_id),
                                              json::required("capture_id", &ResponseReplayObserved::capture_id));
}

struct WriteApplied {
  static constexpr std::string_view kTag = "write_applied";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::optional<std::string> patch_id;
  std::optional<std::string> file_hash;
  std::optional<std::string> snapshot_hash;
  friend bool operator==(const WriteApplied&, const WriteApplied&) = default;
};

constexpr auto json_record(std::type_identity<WriteApplied>) {
  return json::record<WriteApplied>(
      "struct variant StateFact::WriteApplied", json::required("document_hash", &WriteApplied::document_hash),
      json::required("cycle_id", &WriteApplied::cycle_id), json::optional("patch_id", &WriteApplied::patch_id),
      json::optional("file_hash", &WriteApplied::file_hash),
      json::optional("snapshot_hash", &WriteApplied::snapshot_hash));
}

struct ResponseCellAdded {
  static constexpr std::string_view kTag = "response_cell_added";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::string operation_id;
  std::string cell_id;
  std::string response_sha256;
  std::string content_hash;
  bool applied = false;
  friend bool operator==(const ResponseCellAdded&, const ResponseCellAdded&) = default;
};

constexpr auto json_record(std::type_identity<ResponseCellAdded>) {
  return json::record<ResponseCellAdded>("struct variant StateFact::ResponseCellAdded",
                                         json::required("document_hash", &ResponseCellAdded::document_hash),
                                         json::required("cycle_id", &ResponseCellAdded::cycle_id),
                                         json::required("operation_id", &ResponseCellAdded::operation_id),
                                         json::required("cell_id", &ResponseCellAdded::cell_id),
                                         json::required("response_sha256", &ResponseCellAdded::response_sha256),
                                         json::required("content_hash", &ResponseCellAdded::content_hash),
                                         json::required("applied", &ResponseCellAdded::applied));
}

struct CommitObserved {
  static constexpr std::string_view kTag = "commit_observed";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::string commit;
  std::optional<std::string> file_hash;
  std::optional<std::string> snapshot_hash;
  friend bool operator==(const CommitObserved&, const CommitObserved&) = default;
};

constexpr auto json_record(std::type_identity<CommitObserved>) {
  return json::record<CommitObserved>(
      "struct variant StateFact::CommitObserved", json::required("document_hash", &CommitObserved::document_hash),
      json::required("cycle_id", &CommitObserved::cycle_id), json::required("commit", &CommitObserved::commit),
      json::optional("file_hash", &CommitObserved::file_hash),
      json::optional("snapshot_hash", &CommitObserved::snapshot_hash));
}

struct SessionCheckPassed {
  static constexpr std::string_view kTag = "session_check_passed";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  friend bool operator==(const SessionCheckPassed&, const SessionCheckPassed&) = default;
};

constexpr auto json_record(std::type_identity<SessionCheckPassed>) {
  return json::record<SessionCheckPassed>("struct variant StateFact::SessionCheckPassed",
                                          json::required("document_hash", &SessionCheckPassed::document_hash),
                                          json::required("cycle_id", &SessionCheckPassed::cycle_id));
}

struct CycleAbandoned {
  static constexpr std::string_view kTag = "cycle_abandoned";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::string reason;
  friend bool operator==(const CycleAbandoned&, const CycleAbandoned&) = default;
};

constexpr auto json_record(std::type_identity<CycleAbandoned>) {
  return json::record<CycleAbandoned>(
      "struct variant StateFact::CycleAbandoned", json::required("document_hash", &CycleAbandoned::document_hash),
      json::required("cycle_id", &CycleAbandoned::cycle_id), json::required("reason", &CycleAbandoned::reason));
}

struct FalseStaleCaptureReactivated {
  static constexpr std::string_view kTag = "false_stale_capture_reactivated";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::string capture_id;
  std::string response_sha256;
  std::string retirement_reason;
  friend bool operator==(const FalseStaleCaptureReactivated&, const FalseStaleCaptureReactivated&) = default;
};

constexpr auto json_record(std::type_identity<FalseStaleCaptureReactivated>) {
  return json::record<FalseStaleCaptureReactivated>(
      "struct variant StateFact::FalseStaleCaptureReactivated",
      json::required("document_hash", &FalseStaleCaptureReactivated::document_hash),
      json::required("cycle_id", &FalseStaleCaptureReactivated::cycle_id),
      json::required("capture_id", &FalseStaleCaptureReactivated::capture_id),
      json::required("response_sha256", &FalseStaleCaptureReactivated::response_sha256),
      json::required("retirement_reason", &FalseStaleCaptureReactivated::retirement_reason));
}

struct DocumentCellMergeConflictObserved {
  static constexpr std::string_view kTag = "document_cell_merge_conflict_observed";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::string cycle_id;
  std::string component;
  std::string id;
  std::string reason;
  std::string detail;
  friend bool operator==(const DocumentCellMergeConflictObserved&, const DocumentCellMergeConflictObserved&) = default;
};

constexpr auto json_record(std::type_identity<DocumentCellMergeConflictObserved>) {
  return json::record<DocumentCellMergeConflictObserved>(
      "struct variant StateFact::DocumentCellMergeConflictObserved",
      json::required("document_hash", &DocumentCellMergeConflictObserved::document_hash),
      json::required("cycle_id", &DocumentCellMergeConflictObserved::cycle_id),
      json::required("component", &DocumentCellMergeConflictObserved::component),
      json::required("id", &DocumentCellMergeConflictObserved::id),
      json::required("reason", &DocumentCellMergeConflictObserved::reason),
      json::required("detail", &DocumentCellMergeConflictObserved::detail));
}

struct LegacyMergeConflictCarriedForward {
  static constexpr std::string_view kTag = "document_cell_merge_ack_carried_forward";
  static constexpr StateDomain kDomain = StateDomain::kCloseout;
  std::string document_hash;
  std::optional<std::string> source_cycle_id;
  std::string target_cycle_id;
  std::string component;
  std::string id;
  std::string reason;
  std::string detail;
  friend bool operator==(const LegacyMergeConflictCarriedForward&, const LegacyMergeConflictCarriedForward&) = default;
};

constexpr auto json_record(std::type_identity<LegacyMergeConflictCarriedForward>) {
  return json::record<LegacyMergeConflictCarriedForward>(
      "struct variant StateFact::LegacyMergeConflictCarriedForward",
      json::required("document_hash", &LegacyMergeConflictCarriedForward::document_hash),
      json::optional("source_cycle_id", &LegacyMergeConflictCarriedForward::source_cycle_id),
      json::required("target_cycle_id", &LegacyMergeConflictCarriedForward::target_cycle_id),
      json::required("component", &LegacyMergeConflictCarriedForward::component),
      json::required("id", &LegacyMergeConflictCarriedForward::id),
      json::required("reason", &LegacyMergeConflictCarriedForward::reason),
      json::required("detail", &LegacyMergeConflictCarriedForward::detail));
}

}  // namespace tavrin::supervisor
