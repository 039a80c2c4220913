#pragma once
// Small runtime-state tables of `.tavrin/state.db`: the remembered layout,
// project and document key/value entries, the queue's own document state,
// and the crash-recovery markers. Payloads are opaque texts that their
// owners serialise and parse.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-sqlite/connection.hpp"

namespace tavrin::sqlite {

struct ProjectRuntimeStateEntry {
  std::string state_key;
  std::string payload;
  std::uint64_t updated_at_ms = 0;
};

struct DocumentRuntimeState {
  std::string document_hash;
  std::string state_kind;
  std::string canonical_path;
  std::string payload_json;
  std::uint64_t updated_at_ms = 0;

  friend bool operator==(const DocumentRuntimeState&, const DocumentRuntimeState&) = default;
};

struct QueueDocumentState {
  std::string document_hash;
  std::string state_kind;
  std::string canonical_path;
  std::string payload_json;
  std::uint64_t updated_at_secs = 0;

  friend bool operator==(const QueueDocumentState&, const QueueDocumentState&) = default;
};

Status save_layout_state(Connection& connection, const std::vector<std::string>& columns);
Result<std::vector<std::string>> load_layout_state(Connection& connection);

Result<std::optional<std::string>> load_project_runtime_state(Connection& connection, std::string_view key);
Status upsert_project_runtime_state(Connection& connection, std::string_view key, std::string_view payload,
                                    std::int64_t updated_at_ms);
Status delete_project_runtime_state(Connection& connection, std::string_view key);
// Reads rows of: state_key, payload, updated_at_ms.
Result<std::vector<ProjectRuntimeStateEntry>> read_project_runtime_state_entries(Statement& rows);

Result<std::optional<DocumentRuntimeState>> load_document_runtime_state(Connection& connection,
                                                                        std::string_view document_hash,
                                                                        std::string_view kind);
Status upsert_document_runtime_state(Connection& connection, const DocumentRuntimeState& row);
Result<bool> delete_document_runtime_state(Connection& connection, std::string_view document_hash,
                                           std::string_view kind);
// Every "callback_exchange" row, by document hash.
Result<std::vector<DocumentRuntimeState>> list_document_runtime_state_by_kind(Connection& connection);

Result<std::optional<QueueDocumentState>> load_queue_document_state(Connection& connection,
                                                                    std::string_view document_hash,
                                                                    std::string_view kind);
Status save_queue_document_state(Connection& connection, const QueueDocumentState& row);

// One row per (kind, dedupe key): updated in place when present.
Status record_crash_recovery_marker(Connection& connection, std::string_view marker_kind, std::string_view dedupe_key,
                                    const std::optional<std::string>& document_id,
                                    std::optional<std::uint64_t> generation, std::string_view status,
                                    const std::optional<std::string>& diagnostic_payload);

}  // namespace tavrin::sqlite
