#pragma once
// State facts about delivery to editors: editor patches and visible writes.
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

struct EditorPatchQueued {
  static constexpr std::string_view kTag = "editor_patch_queued";
  static constexpr StateDomain kDomain = StateDomain::kTransport;
  std::string document_hash;
  std::string patch_id;
  uint64_t actor_generation = 0;
  friend bool operator==(const EditorPatchQueued&, const EditorPatchQueued&) = default;
};

constexpr auto json_record(std::type_identity<EditorPatchQueued>) {
  return json::record<EditorPatchQueued>("struct variant StateFact::EditorPatchQueued",
                                         json::required("document_hash", &EditorPatchQueued::document_hash),
                                         json::required("patch_id", &EditorPatchQueued::patch_id),
                                         json::required("actor_generation", &EditorPatchQueued::actor_generation));
}

struct EditorPatchApplied {
  static constexpr std::string_view kTag = "editor_patch_applied";
  static constexpr StateDomain kDomain = StateDomain::kTransport;
  std::string document_hash;
  std::string patch_id;
  uint64_t actor_generation = 0;
  friend bool operator==(const EditorPatchApplied&, const EditorPatchApplied&) = default;
};

constexpr auto json_record(std::type_identity<EditorPatchApplied>) {
  return json::record<EditorPatchApplied>("struct variant StateFact::EditorPatchApplied",
                                          json::required("document_hash", &EditorPatchApplied::document_hash),
                                          json::required("patch_id", &EditorPatchApplied::patch_id),
                                          json::required("actor_generation", &EditorPatchApplied::actor_generation));
}

struct EditorPatchRejected {
  static constexpr std::string_view kTag = "editor_patch_rejected";
  static constexpr StateDomain kDomain = StateDomain::kTransport;
  std::string document_hash;
  std::string patch_id;
  uint64_t actor_generation = 0;
  std::string reason;
  friend bool operator==(const EditorPatchRejected&, const EditorPatchRejected&) = default;
};

constexpr auto json_record(std::type_identity<EditorPatchRejected>) {
  return json::record<EditorPatchRejected>("struct variant StateFact::EditorPatchRejected",
                                           json::required("document_hash", &EditorPatchRejected::document_hash),
                                           json::required("patch_id", &EditorPatchRejected::patch_id),
                                           json::required("actor_generation", &EditorPatchRejected::actor_generation),
                                           json::required("reason", &EditorPatchRejected::reason));
}

struct VisibleWriteCommitCandidateObserved {
  static constexpr std::string_view kTag = "visible_write_commit_candidate_observed";
  static constexpr StateDomain kDomain = StateDomain::kTransport;
  std::string document_hash;
  std::string patch_id;
  uint64_t model_revision = 0;
  std::string editor_visible_hash;
  std::string commit_candidate_hash;
  std::optional<std::string> commit_candidate_content;
  std::string source;
  friend bool operator==(const VisibleWriteCommitCandidateObserved&,
                         const VisibleWriteCommitCandidateObserved&) = default;
};

constexpr auto json_record(std::type_identity<VisibleWriteCommitCandidateObserved>) {
  return json::record<VisibleWriteCommitCandidateObserved>(
      "struct variant StateFact::VisibleWriteCommitCandidateObserved",
      json::required("document_hash", &VisibleWriteCommitCandidateObserved::document_hash),
      json::required("patch_id", &VisibleWriteCommitCandidateObserved::patch_id),
      json::required("model_revision", &VisibleWriteCommitCandidateObserved::model_revision),
      json::required("editor_visible_hash", &VisibleWriteCommitCandidateObserved::editor_visible_hash),
      json::required("commit_candidate_hash", &VisibleWriteCommitCandidateObserved::commit_candidate_hash),
      json::optional("commit_candidate_content", &VisibleWriteCommitCandidateObserved::commit_candidate_content),
      json::required("source", &VisibleWriteCommitCandidateObserved::source));
}

struct VisibleWriteMaterializedCarryForwardObserved {
  static constexpr std::string_view kTag = "visible_write_materialized_carry_forward_observed";
  static constexpr StateDomain kDomain = StateDomain::kTransport;
  std::string document_hash;
  uint64_t model_revision = 0;
  std::string live_buffer_hash;
  std::string file_content_hash;
  std::string commit_candidate_hash;
  std::string source;
  friend bool operator==(const VisibleWriteMaterializedCarryForwardObserved&,
                         const VisibleWriteMaterializedCarryForwardObserved&) = default;
};

constexpr auto json_record(std::type_identity<VisibleWriteMaterializedCarryForwardObserved>) {
  return json::record<VisibleWriteMaterializedCarryForwardObserved>(
      "struct variant StateFact::VisibleWriteMaterializedCarryForwardObserved",
      json::required("document_hash", &VisibleWriteMaterializedCarryForwardObserved::document_hash),
      json::required("model_revision", &VisibleWriteMaterializedCarryForwardObserved::model_revision),
      json::required("live_buffer_hash", &VisibleWriteMaterializedCarryForwardObserved::live_buffer_hash),
      json::required("file_content_hash", &VisibleWriteMaterializedCarryForwardObserved::file_content_hash),
      json::required("commit_candidate_hash", &VisibleWriteMaterializedCarryForwardObserved::commit_candidate_hash),
      json::required("source", &VisibleWriteMaterializedCarryForwardObserved::source));
}

struct IpcProofInsufficient {
  static constexpr std::string_view kTag = "ipc_proof_insufficient";
  static constexpr StateDomain kDomain = StateDomain::kTransport;
  std::string document_hash;
  std::string patch_id;
  uint64_t actor_generation = 0;
  std::string reason;
  friend bool operator==(const IpcProofInsufficient&, const IpcProofInsufficient&) = default;
};

constexpr auto json_record(std::type_identity<IpcProofInsufficient>) {
  return json::record<IpcProofInsufficient>("struct variant StateFact::IpcProofInsufficient",
                                            json::required("document_hash", &IpcProofInsufficient::document_hash),
                                            json::required("patch_id", &IpcProofInsufficient::patch_id),
                                            json::required("actor_generation", &IpcProofInsufficient::actor_generation),
                                            json::required("reason", &IpcProofInsufficient::reason));
}

struct EditorPatchRetryRequested {
  static constexpr std::string_view kTag = "editor_patch_retry_requested";
  static constexpr StateDomain kDomain = StateDomain::kTransport;
  std::string document_hash;
  std::string patch_id;
  uint64_t actor_generation = 0;
  std::string reason;
  friend bool operator==(const EditorPatchRetryRequested&, const EditorPatchRetryRequested&) = default;
};

constexpr auto json_record(std::type_identity<EditorPatchRetryRequested>) {
  return json::record<EditorPatchRetryRequested>(
      "struct variant StateFact::EditorPatchRetryRequested",
      json::required("document_hash", &EditorPatchRetryRequested::document_hash),
      json::required("patch_id", &EditorPatchRetryRequested::patch_id),
      json::required("actor_generation", &EditorPatchRetryRequested::actor_generation),
      json::required("reason", &EditorPatchRetryRequested::reason));
}

struct ForceDiskFallbackRecorded {
  static constexpr std::string_view kTag = "force_disk_fallback_recorded";
  static constexpr StateDomain kDomain = StateDomain::kTransport;
  std::string document_hash;
  std::string patch_id;
  uint64_t actor_generation = 0;
  std::string reason;
  friend bool operator==(const ForceDiskFallbackRecorded&, const ForceDiskFallbackRecorded&) = default;
};

constexpr auto json_record(std::type_identity<ForceDiskFallbackRecorded>) {
  return json::record<ForceDiskFallbackRecorded>(
      "struct variant StateFact::ForceDiskFallbackRecorded",
      json::required("document_hash", &ForceDiskFallbackRecorded::document_hash),
      json::required("patch_id", &ForceDiskFallbackRecorded::patch_id),
      json::required("actor_generation", &ForceDiskFallbackRecorded::actor_generation),
      json::required("reason", &ForceDiskFallbackRecorded::reason));
}

}  // namespace tavrin::supervisor
