#pragma once
// State facts about the document itself: baselines, undo and recovery checkpoints, file and disk observations,
// authority, write intents and compact projections.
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

struct BaselineSaved {
  static constexpr std::string_view kTag = "baseline_saved";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  std::string cycle_id;
  std::string baseline_hash;
  std::optional<std::string> baseline_path;
  friend bool operator==(const BaselineSaved&, const BaselineSaved&) = default;
};

constexpr auto json_record(std::type_identity<BaselineSaved>) {
  return json::record<BaselineSaved>("struct variant StateFact::BaselineSaved",
                                     json::required("document_hash", &BaselineSaved::document_hash),
                                     json::required("cycle_id", &BaselineSaved::cycle_id),
                                     json::required("baseline_hash", &BaselineSaved::baseline_hash),
                                     json::optional("baseline_path", &BaselineSaved::baseline_path));
}

struct DocumentBaselineCheckpointed {
  static constexpr std::string_view kTag = "document_baseline_checkpointed";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  uint64_t generation = 0;
  std::string content_hash;
  std::string content;
  friend bool operator==(const DocumentBaselineCheckpointed&, const DocumentBaselineCheckpointed&) = default;
};

constexpr auto json_record(std::type_identity<DocumentBaselineCheckpointed>) {
  return json::record<DocumentBaselineCheckpointed>(
      "struct variant StateFact::DocumentBaselineCheckpointed",
      json::required("document_hash", &DocumentBaselineCheckpointed::document_hash),
      json::required("generation", &DocumentBaselineCheckpointed::generation),
      json::required("content_hash", &DocumentBaselineCheckpointed::content_hash),
      json::required("content", &DocumentBaselineCheckpointed::content));
}

struct DocumentBaselineCleared {
  static constexpr std::string_view kTag = "document_baseline_cleared";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  uint64_t generation = 0;
  friend bool operator==(const DocumentBaselineCleared&, const DocumentBaselineCleared&) = default;
};

constexpr auto json_record(std::type_identity<DocumentBaselineCleared>) {
  return json::record<DocumentBaselineCleared>("struct variant StateFact::DocumentBaselineCleared",
                                               json::required("document_hash", &DocumentBaselineCleared::document_hash),
                                               json::required("generation", &DocumentBaselineCleared::generation));
}

struct UndoCheckpointed {
  static constexpr std::string_view kTag = "undo_checkpointed";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  uint64_t generation = 0;
  std::string content_hash;
  std::string content;
  friend bool operator==(const UndoCheckpointed&, const UndoCheckpointed&) = default;
};

constexpr auto json_record(std::type_identity<UndoCheckpointed>) {
  return json::record<UndoCheckpointed>("struct variant StateFact::UndoCheckpointed",
                                        json::required("document_hash", &UndoCheckpointed::document_hash),
                                        json::required("generation", &UndoCheckpointed::generation),
                                        json::required("content_hash", &UndoCheckpointed::content_hash),
                                        json::required("content", &UndoCheckpointed::content));
}

struct UndoCheckpointCleared {
  static constexpr std::string_view kTag = "undo_checkpoint_cleared";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  uint64_t generation = 0;
  friend bool operator==(const UndoCheckpointCleared&, const UndoCheckpointCleared&) = default;
};

constexpr auto json_record(std::type_identity<UndoCheckpointCleared>) {
  return json::record<UndoCheckpointCleared>("struct variant StateFact::UndoCheckpointCleared",
                                             json::required("document_hash", &UndoCheckpointCleared::document_hash),
                                             json::required("generation", &UndoCheckpointCleared::generation));
}

struct CrdtRecoveryProjectionCheckpointed {
  static constexpr std::string_view kTag = "crdt_recovery_projection_checkpointed";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  uint64_t generation = 0;
  std::string projection_sha256;
  std::string projection_base64;
  std::string lineage;
  friend bool operator==(const CrdtRecoveryProjectionCheckpointed&,
                         const CrdtRecoveryProjectionCheckpointed&) = default;
};

constexpr auto json_record(std::type_identity<CrdtRecoveryProjectionCheckpointed>) {
  return json::record<CrdtRecoveryProjectionCheckpointed>(
      "struct variant StateFact::CrdtRecoveryProjectionCheckpointed",
      json::required("document_hash", &CrdtRecoveryProjectionCheckpointed::document_hash),
      json::required("generation", &CrdtRecoveryProjectionCheckpointed::generation),
      json::required("projection_sha256", &CrdtRecoveryProjectionCheckpointed::projection_sha256),
      json::required("projection_base64", &CrdtRecoveryProjectionCheckpointed::projection_base64),
      json::required("lineage", &CrdtRecoveryProjectionCheckpointed::lineage));
}

struct CrdtRecoveryProjectionCleared {
  static constexpr std::string_view kTag = "crdt_recovery_projection_cleared";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  uint64_t generation = 0;
  friend bool operator==(const CrdtRecoveryProjectionCleared&, const CrdtRecoveryProjectionCleared&) = default;
};

constexpr auto json_record(std::type_identity<CrdtRecoveryProjectionCleared>) {
  return json::record<CrdtRecoveryProjectionCleared>(
      "struct variant StateFact::CrdtRecoveryProjectionCleared",
      json::required("document_hash", &CrdtRecoveryProjectionCleared::document_hash),
      json::required("generation", &CrdtRecoveryProjectionCleared::generation));
}

struct EditorOpCaptureCheckpointed {
  static constexpr std::string_view kTag = "editor_op_capture_checkpointed";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  std::string canonical_path;
  uint64_t epoch = 0;
  std::string base_hash;
  std::string ops_json;
  uint64_t updated_ms = 0;
  friend bool operator==(const EditorOpCaptureCheckpointed&, const EditorOpCaptureCheckpointed&) = default;
};

constexpr auto json_record(std::type_identity<EditorOpCaptureCheckpointed>) {
  return json::record<EditorOpCaptureCheckpointed>(
      "struct variant StateFact::EditorOpCaptureCheckpointed",
      json::required("document_hash", &EditorOpCaptureCheckpointed::document_hash),
      json::required("canonical_path", &EditorOpCaptureCheckpointed::canonical_path),
      json::required("epoch", &EditorOpCaptureCheckpointed::epoch),
      json::required("base_hash", &EditorOpCaptureCheckpointed::base_hash),
      json::required("ops_json", &EditorOpCaptureCheckpointed::ops_json),
      json::required("updated_ms", &EditorOpCaptureCheckpointed::updated_ms));
}

struct EditorOpCaptureCleared {
  static constexpr std::string_view kTag = "editor_op_capture_cleared";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  uint64_t epoch = 0;
  friend bool operator==(const EditorOpCaptureCleared&, const EditorOpCaptureCleared&) = default;
};

constexpr auto json_record(std::type_identity<EditorOpCaptureCleared>) {
  return json::record<EditorOpCaptureCleared>("struct variant StateFact::EditorOpCaptureCleared",
                                              json::required("document_hash", &EditorOpCaptureCleared::document_hash),
                                              json::required("epoch", &EditorOpCaptureCleared::epoch));
}

struct FileWatchChangeObserved {
  static constexpr std::string_view kTag = "file_watch_change_observed";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  std::string path;
  uint64_t watch_generation = 0;
  std::string content_hash;
  friend bool operator==(const FileWatchChangeObserved&, const FileWatchChangeObserved&) = default;
};

constexpr auto json_record(std::type_identity<FileWatchChangeObserved>) {
  return json::record<FileWatchChangeObserved>(
      "struct variant StateFact::FileWatchChangeObserved",
      json::required("document_hash", &FileWatchChangeObserved::document_hash),
      json::required("path", &FileWatchChangeObserved::path),
      json::required("watch_generation", &FileWatchChangeObserved::watch_generation),
      json::required("content_hash", &FileWatchChangeObserved::content_hash));
}

struct DocumentDiskWriteObserved {
  static constexpr std::string_view kTag = "document_disk_write_observed";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  uint64_t generation = 0;
  uint64_t content_len = 0;
  std::string content_hash;
  std::string write_id;
  std::string actor;
  friend bool operator==(const DocumentDiskWriteObserved&, const DocumentDiskWriteObserved&) = default;
};

constexpr auto json_record(std::type_identity<DocumentDiskWriteObserved>) {
  return json::record<DocumentDiskWriteObserved>(
      "struct variant StateFact::DocumentDiskWriteObserved",
      json::required("document_hash", &DocumentDiskWriteObserved::document_hash),
      json::required("generation", &DocumentDiskWriteObserved::generation),
      json::required("content_len", &DocumentDiskWriteObserved::content_len),
      json::required("content_hash", &DocumentDiskWriteObserved::content_hash),
      json::required("write_id", &DocumentDiskWriteObserved::write_id),
      json::required("actor", &DocumentDiskWriteObserved::actor));
}

struct DocumentAuthorityObserved {
  static constexpr std::string_view kTag = "document_authority_observed";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  DocumentAuthority authority{};
  uint64_t authority_epoch = 0;
  std::string source;
  std::string reason;
  std::optional<std::string> content_hash;
  std::optional<std::string> editor_id;
  friend bool operator==(const DocumentAuthorityObserved&, const DocumentAuthorityObserved&) = default;
};

constexpr auto json_record(std::type_identity<DocumentAuthorityObserved>) {
  return json::record<DocumentAuthorityObserved>(
      "struct variant StateFact::DocumentAuthorityObserved",
      json::required("document_hash", &DocumentAuthorityObserved::document_hash),
      json::required("authority", &DocumentAuthorityObserved::authority),
      json::required("authority_epoch", &DocumentAuthorityObserved::authority_epoch),
      json::required("source", &DocumentAuthorityObserved::source),
      json::required("reason", &DocumentAuthorityObserved::reason),
      json::optional("content_hash", &DocumentAuthorityObserved::content_hash),
      json::optional("editor_id", &DocumentAuthorityObserved::editor_id));
}

struct DocumentSessionIdentityObserved {
  static constexpr std::string_view kTag = "document_session_identity_observed";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  std::string canonical_path;
  std::string session_id;
  friend bool operator==(const DocumentSessionIdentityObserved&, const DocumentSessionIdentityObserved&) = default;
};

constexpr auto json_record(std::type_identity<DocumentSessionIdentityObserved>) {
  return json::record<DocumentSessionIdentityObserved>(
      "struct variant StateFact::DocumentSessionIdentityObserved",
      json::required("document_hash", &DocumentSessionIdentityObserved::document_hash),
      json::required("canonical_path", &DocumentSessionIdentityObserved::canonical_path),
      json::required("session_id", &DocumentSessionIdentityObserved::session_id));
}

struct DocumentWriteDeferred {
  static constexpr std::string_view kTag = "document_write_deferred";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  std::string intent_id;
  std::string expected_hash;
  std::optional<std::string> expected_content;
  std::string target_hash;
  std::string target_content;
  DeferredWriteSource source{};
  WriteDeferralReason reason{};
  friend bool operator==(const DocumentWriteDeferred&, const DocumentWriteDeferred&) = default;
};

constexpr auto json_record(std::type_identity<DocumentWriteDeferred>) {
  return json::record<DocumentWriteDeferred>(
      "struct variant StateFact::DocumentWriteDeferred",
      json::required("document_hash", &DocumentWriteDeferred::document_hash),
      json::required("intent_id", &DocumentWriteDeferred::intent_id),
      json::required("expected_hash", &DocumentWriteDeferred::expected_hash),
      json::optional("expected_content", &DocumentWriteDeferred::expected_content),
      json::required("target_hash", &DocumentWriteDeferred::target_hash),
      json::required("target_content", &DocumentWriteDeferred::target_content),
      json::required("source", &DocumentWriteDeferred::source),
      json::required("reason", &DocumentWriteDeferred::reason));
}

struct DocumentWriteConverged {
  static constexpr std::string_view kTag = "document_write_converged";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  std::string intent_id;
  std::string target_hash;
  std::string source;
  DeferredWriteSource intent_source;
  friend bool operator==(const DocumentWriteConverged&, const DocumentWriteConverged&) = default;
};

constexpr auto json_record(std::type_identity<DocumentWriteConverged>) {
  return json::record<DocumentWriteConverged>(
      "struct variant StateFact::DocumentWriteConverged",
      json::required("document_hash", &DocumentWriteConverged::document_hash),
      json::required("intent_id", &DocumentWriteConverged::intent_id),
      json::required("target_hash", &DocumentWriteConverged::target_hash),
      json::required("source", &DocumentWriteConverged::source),
      json::defaulted_written("intent_source", &DocumentWriteConverged::intent_source));
}

struct DocumentCompactProjectionRetained {
  static constexpr std::string_view kTag = "document_compact_projection_retained";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  std::string continuation_id;
  std::string file;
  std::string live_content;
  std::string committed_content;
  std::optional<std::string> target_component;
  bool commit = false;
  friend bool operator==(const DocumentCompactProjectionRetained&, const DocumentCompactProjectionRetained&) = default;
};

constexpr auto json_record(std::type_identity<DocumentCompactProjectionRetained>) {
  return json::record<DocumentCompactProjectionRetained>(
      "struct variant StateFact::DocumentCompactProjectionRetained",
      json::required("document_hash", &DocumentCompactProjectionRetained::document_hash),
      json::required("continuation_id", &DocumentCompactProjectionRetained::continuation_id),
      json::required("file", &DocumentCompactProjectionRetained::file),
      json::required("live_content", &DocumentCompactProjectionRetained::live_content),
      json::required("committed_content", &DocumentCompactProjectionRetained::committed_content),
      json::optional("target_component", &DocumentCompactProjectionRetained::target_component),
      json::required("commit", &DocumentCompactProjectionRetained::commit));
}

struct DocumentCompactProjectionSettled {
  static constexpr std::string_view kTag = "document_compact_projection_settled";
  static constexpr StateDomain kDomain = StateDomain::kDocument;
  std::string document_hash;
  std::string continuation_id;
  std::string settled_hash;
  friend bool operator==(const DocumentCompactProjectionSettled&, const DocumentCompactProjectionSettled&) = default;
};

constexpr auto json_record(std::type_identity<DocumentCompactProjectionSettled>) {
  return json::record<DocumentCompactProjectionSettled>(
      "struct variant StateFact::DocumentCompactProjectionSettled",
      json::required("document_hash", &DocumentCompactProjectionSettled::document_hash),
      json::required("continuation_id", &DocumentCompactProjectionSettled::continuation_id),
      json::required("settled_hash", &DocumentCompactProjectionSettled::settled_hash));
}

}  // namespace tavrin::supervisor
