#pragma once
// State facts about closeout proofs, recovery evidence and proof markers.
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

struct TerminalCloseoutProofRecorded {
  static constexpr std::string_view kTag = "terminal_closeout_proof_recorded";
  static constexpr StateDomain kDomain = StateDomain::kProof;
  std::string document_hash;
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
  friend bool operator==(const TerminalCloseoutProofRecorded&, const TerminalCloseoutProofRecorded&) = default;
};

constexpr auto json_record(std::type_identity<TerminalCloseoutProofRecorded>) {
  return json::record<TerminalCloseoutProofRecorded>(
      "struct variant StateFact::TerminalCloseoutProofRecorded",
      json::required("document_hash", &TerminalCloseoutProofRecorded::document_hash),
      json::required("cycle_id", &TerminalCloseoutProofRecorded::cycle_id),
      json::required("last_event", &TerminalCloseoutProofRecorded::last_event),
      json::required("did_commit", &TerminalCloseoutProofRecorded::did_commit),
      json::required("file_hash", &TerminalCloseoutProofRecorded::file_hash),
      json::required("snapshot_hash", &TerminalCloseoutProofRecorded::snapshot_hash),
      json::required("head_hash", &TerminalCloseoutProofRecorded::head_hash),
      json::required("state_file_hash_matches", &TerminalCloseoutProofRecorded::state_file_hash_matches),
      json::required("state_snapshot_hash_matches", &TerminalCloseoutProofRecorded::state_snapshot_hash_matches),
      json::required("agreement", &TerminalCloseoutProofRecorded::agreement),
      json::defaulted_written("response_materialized_in_head",
                              &TerminalCloseoutProofRecorded::response_materialized_in_head),
      json::optional("capture_id", &TerminalCloseoutProofRecorded::capture_id),
      json::optional("response_sha256", &TerminalCloseoutProofRecorded::response_sha256),
      json::required("recorded_at_ms", &TerminalCloseoutProofRecorded::recorded_at_ms));
}

struct CloseoutRecoveryEvidenceRecorded {
  static constexpr std::string_view kTag = "closeout_recovery_evidence_recorded";
  static constexpr StateDomain kDomain = StateDomain::kProof;
  std::string document_hash;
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
  friend bool operator==(const CloseoutRecoveryEvidenceRecorded&, const CloseoutRecoveryEvidenceRecorded&) = default;
};

constexpr auto json_record(std::type_identity<CloseoutRecoveryEvidenceRecorded>) {
  return json::record<CloseoutRecoveryEvidenceRecorded>(
      "struct variant StateFact::CloseoutRecoveryEvidenceRecorded",
      json::required("document_hash", &CloseoutRecoveryEvidenceRecorded::document_hash),
      json::required("evidence_key", &CloseoutRecoveryEvidenceRecorded::evidence_key),
      json::required("visible_markdown_hash", &CloseoutRecoveryEvidenceRecorded::visible_markdown_hash),
      json::optional("snapshot_hash", &CloseoutRecoveryEvidenceRecorded::snapshot_hash),
      json::optional("active_cycle_id", &CloseoutRecoveryEvidenceRecorded::active_cycle_id),
      json::optional("active_cycle_phase", &CloseoutRecoveryEvidenceRecorded::active_cycle_phase),
      json::optional("active_capture_id", &CloseoutRecoveryEvidenceRecorded::active_capture_id),
      json::optional("active_capture_cycle_id", &CloseoutRecoveryEvidenceRecorded::active_capture_cycle_id),
      json::optional("active_capture_state", &CloseoutRecoveryEvidenceRecorded::active_capture_state),
      json::optional("active_capture_response_sha256",
                     &CloseoutRecoveryEvidenceRecorded::active_capture_response_sha256),
      json::required("response_body", &CloseoutRecoveryEvidenceRecorded::response_body),
      json::optional("queue_only_drift", &CloseoutRecoveryEvidenceRecorded::queue_only_drift),
      json::optional("snapshot_head_drift", &CloseoutRecoveryEvidenceRecorded::snapshot_head_drift),
      json::optional("snapshot_visible_drift", &CloseoutRecoveryEvidenceRecorded::snapshot_visible_drift),
      json::required("editor_ipc", &CloseoutRecoveryEvidenceRecorded::editor_ipc),
      json::required("binary_freshness", &CloseoutRecoveryEvidenceRecorded::binary_freshness),
      json::required("recorded_at_ms", &CloseoutRecoveryEvidenceRecorded::recorded_at_ms));
}

struct ProofMarkerObserved {
  static constexpr std::string_view kTag = "proof_marker_observed";
  static constexpr StateDomain kDomain = StateDomain::kProof;
  std::string document_hash;
  std::string marker;
  std::string source;
  friend bool operator==(const ProofMarkerObserved&, const ProofMarkerObserved&) = default;
};

constexpr auto json_record(std::type_identity<ProofMarkerObserved>) {
  return json::record<ProofMarkerObserved>("struct variant StateFact::ProofMarkerObserved",
                                           json::required("document_hash", &ProofMarkerObserved::document_hash),
                                           json::required("marker", &ProofMarkerObserved::marker),
                                           json::required("source", &ProofMarkerObserved::source));
}

struct ProofMarkerDisproved {
  static constexpr std::string_view kTag = "proof_marker_disproved";
  static constexpr StateDomain kDomain = StateDomain::kProof;
  std::string document_hash;
  std::string marker;
  std::string source;
  friend bool operator==(const ProofMarkerDisproved&, const ProofMarkerDisproved&) = default;
};

constexpr auto json_record(std::type_identity<ProofMarkerDisproved>) {
  return json::record<ProofMarkerDisproved>("struct variant StateFact::ProofMarkerDisproved",
                                            json::required("document_hash", &ProofMarkerDisproved::document_hash),
                                            json::required("marker", &ProofMarkerDisproved::marker),
                                            json::required("source", &ProofMarkerDisproved::source));
}

}  // namespace tavrin::supervisor
