#include "tavrin-sqlite/runtime_state.hpp"

#include "tavrin-json/json.hpp"

namespace tavrin::sqlite {

namespace {

std::uint64_t non_negative_or_zero(std::int64_t value) { return value < 0 ? 0 : static_cast<std::uint64_t>(value); }

template <class Row>
Result<Row> read_state_row(const Statement& statement) {
  Row row;
  std::int64_t updated = TAVRIN_TRY(statement.column_int64(4));
  row.document_hash = TAVRIN_TRY(statement.column_text(0));
  row.state_kind = TAVRIN_TRY(statement.column_text(1));
  row.canonical_path = TAVRIN_TRY(statement.column_text(2));
  row.payload_json = TAVRIN_TRY(statement.column_text(3));
  if constexpr (std::is_same_v<Row, QueueDocumentState>) {
    row.updated_at_secs = non_negative_or_zero(updated);
  } else {
    row.updated_at_ms = non_negative_or_zero(updated);
  }
  return row;
}

template <class Row>
Result<std::optional<Row>> load_state_row(Connection& connection, std::string_view sql, std::string_view document_hash,
                                          std::string_view kind) {
  Statement statement = TAVRIN_TRY(connection.prepare(sql));
  TAVRIN_TRY(statement.bind_text(1, document_hash));
  TAVRIN_TRY(statement.bind_text(2, kind));
  if (!TAVRIN_TRY(statement.step())) return std::optional<Row>();
  return std::optional<Row>(TAVRIN_TRY(read_state_row<Row>(statement)));
}

// Writes one (document, kind) state row; `upsert_sql` names the table and
// its time column.
Status upsert_state_row(Connection& connection, const char* upsert_sql, std::string_view document_hash,
                        std::string_view kind, std::string_view canonical_path, std::string_view payload_json,
                        std::uint64_t updated_at) {
  Statement statement = TAVRIN_TRY(connection.prepare(upsert_sql));
  TAVRIN_TRY(statement.bind_text(1, document_hash));
  TAVRIN_TRY(statement.bind_text(2, kind));
  TAVRIN_TRY(statement.bind_text(3, canonical_path));
  TAVRIN_TRY(statement.bind_text(4, payload_json));
  TAVRIN_TRY(statement.bind_int64(5, static_cast<std::int64_t>(updated_at)));
  TAVRIN_TRY(statement.execute());
  return {};
}

}  // namespace

Status save_layout_state(Connection& connection, const std::vector<std::string>& columns) {
  std::string json = json::to_json(columns);
  Statement statement = TAVRIN_TRY(connection.prepare(
      "INSERT INTO layout_states (scope, columns_json, updated_at) VALUES (?1, ?2, ?3) "
      "ON CONFLICT(scope) DO UPDATE SET columns_json = excluded.columns_json, updated_at = excluded.updated_at"));
  TAVRIN_TRY(statement.bind_text(1, "default"));
  TAVRIN_TRY(statement.bind_text(2, json));
  TAVRIN_TRY(statement.bind_int64(3, unix_seconds_now()));
  TAVRIN_TRY(statement.execute());
  return {};
}

Result<std::vector<std::string>> load_layout_state(Connection& connection) {
  Statement statement = TAVRIN_TRY(connection.prepare("SELECT columns_json FROM layout_states WHERE scope = ?1"));
  TAVRIN_TRY(statement.bind_text(1, "default"));
  if (!TAVRIN_TRY(statement.step())) return std::vector<std::string>();
  std::string text = TAVRIN_TRY(statement.column_text(0));
  auto parse = [&]() -> Result<std::vector<std::string>> { return json::from_json<std::vector<std::string>>(text); };
  return with_context(parse(), "failed to parse layout state from sqlite");
}

Result<std::optional<std::string>> load_project_runtime_state(Connection& connection, std::string_view key) {
  auto load = [&]() -> Result<std::optional<std::string>> {
    Statement statement =
        TAVRIN_TRY(connection.prepare("SELECT payload FROM project_runtime_state WHERE state_key = ?1"));
    TAVRIN_TRY(statement.bind_text(1, key));
    if (!TAVRIN_TRY(statement.step())) return std::optional<std::string>();
    return std::optional<std::string>(TAVRIN_TRY(statement.column_text(0)));
  };
  return with_context(load(), "load project runtime state");
}

Status upsert_project_runtime_state(Connection& connection, std::string_view key, std::string_view payload,
                                    std::int64_t updated_at_ms) {
  Statement statement = TAVRIN_TRY(connection.prepare(
      "INSERT INTO project_runtime_state (state_key, payload, updated_at_ms) VALUES (?1, ?2, ?3) "
      "ON CONFLICT(state_key) DO UPDATE SET payload = excluded.payload, updated_at_ms = excluded.updated_at_ms"));
  TAVRIN_TRY(statement.bind_text(1, key));
  TAVRIN_TRY(statement.bind_text(2, payload));
  TAVRIN_TRY(statement.bind_int64(3, updated_at_ms));
  TAVRIN_TRY(statement.execute());
  return {};
}

Status delete_project_runtime_state(Connection& connection, std::string_view key) {
  Statement statement = TAVRIN_TRY(connection.prepare("DELETE FROM project_runtime_state WHERE state_key = ?1"));
  TAVRIN_TRY(statement.bind_text(1, key));
  TAVRIN_TRY(statement.execute());
  return {};
}

Result<std::vector<ProjectRuntimeStateEntry>> read_project_runtime_state_entries(Statement& rows) {
  std::vector<ProjectRuntimeStateEntry> entries;
  while (TAVRIN_TRY(rows.step())) {
    ProjectRuntimeStateEntry entry;
    entry.updated_at_ms = non_negative_or_zero(TAVRIN_TRY(rows.column_int64(2)));
    entry.state_key = TAVRIN_TRY(rows.column_text(0));
    entry.payload = TAVRIN_TRY(rows.column_text(1));
    entries.push_back(std::move(entry));
  }
  return entries;
}

Result<std::optional<DocumentRuntimeState>> load_document_runtime_state(Connection& connection,
                                                                        std::string_view document_hash,
                                                                        std::string_view kind) {
  return with_context(
      load_state_row<DocumentRuntimeState>(
          connection,
          "SELECT document_hash, state_kind, canonical_path, payload_json, updated_at_ms FROM document_runtime_state "
          "WHERE document_hash = ?1 AND state_kind = ?2",
          document_hash, kind),
      "load document runtime state");
}

Status upsert_document_runtime_state(Connection& connection, const DocumentRuntimeState& row) {
  return upsert_state_row(connection,
                          "INSERT INTO document_runtime_state (document_hash, state_kind, canonical_path, payload_json, "
                          "updated_at_ms) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(document_hash, state_kind) DO UPDATE "
                          "SET canonical_path = excluded.canonical_path, payload_json = excluded.payload_json, "
                          "updated_at_ms = excluded.updated_at_ms",
                          row.document_hash, row.state_kind, row.canonical_path, row.payload_json, row.updated_at_ms);
}

Result<bool> delete_document_runtime_state(Connection& connection, std::string_view document_hash,
                                           std::string_view kind) {
  Statement statement = TAVRIN_TRY(
      connection.prepare("DELETE FROM document_runtime_state WHERE document_hash = ?1 AND state_kind = ?2"));
  TAVRIN_TRY(statement.bind_text(1, document_hash));
  TAVRIN_TRY(statement.bind_text(2, kind));
  return TAVRIN_TRY(statement.execute()) != 0;
}

Result<std::vector<DocumentRuntimeState>> list_document_runtime_state_by_kind(Connection& connection) {
  Statement statement = TAVRIN_TRY(connection.prepare(
      "SELECT document_hash, state_kind, canonical_path, payload_json, updated_at_ms FROM document_runtime_state "
      "WHERE state_kind = ?1 ORDER BY document_hash"));
  TAVRIN_TRY(statement.bind_text(1, "callback_exchange"));
  auto read = [&]() -> Result<std::vector<DocumentRuntimeState>> {
    std::vector<DocumentRuntimeState> rows;
    while (TAVRIN_TRY(statement.step())) rows.push_back(TAVRIN_TRY(read_state_row<DocumentRuntimeState>(statement)));
    return rows;
  };
  return with_context(read(), "list document runtime state by kind");
}

Result<std::optional<QueueDocumentState>> load_queue_document_state(Connection& connection,
                                                                    std::string_view document_hash,
                                                                    std::string_view kind) {
  return with_context(
      load_state_row<QueueDocumentState>(
          connection,
          "SELECT document_hash, state_kind, canonical_path, payload_json, updated_at_secs FROM queue_document_state "
          "WHERE document_hash = ?1 AND state_kind = ?2",
          document_hash, kind),
      "load queue document state");
}

Status save_queue_document_state(Connection& connection, const QueueDocumentState& row) {
  return upsert_state_row(connection,
                          "INSERT INTO queue_document_state (document_hash, state_kind, canonical_path, payload_json, "
                          "updated_at_secs) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(document_hash, state_kind) DO "
                          "UPDATE SET canonical_path = excluded.canonical_path, payload_json = excluded.payload_json, "
                          "updated_at_secs = excluded.updated_at_secs",
                          row.document_hash, row.state_kind, row.canonical_path, row.payload_json, row.updated_at_secs);
}

Status record_crash_recovery_marker(Connection& connection, std::string_view marker_kind, std::string_view dedupe_key,
                                    const std::optional<std::string>& document_id,
                                    std::optional<std::uint64_t> generation, std::string_view status,
                                    const std::optional<std::string>& diagnostic_payload) {
  std::optional<std::int64_t> stored_generation;
  if (generation) stored_generation = TAVRIN_TRY(to_sql_integer(*generation, "crash recovery marker generation"));
  std::int64_t timestamp = unix_seconds_now();
  auto bind_all = [&](Statement& statement) -> Status {
    TAVRIN_TRY(statement.bind_text(1, marker_kind));
    TAVRIN_TRY(statement.bind_text(2, dedupe_key));
    TAVRIN_TRY(statement.bind_optional_text(3, document_id));
    TAVRIN_TRY(statement.bind_optional_int64(4, stored_generation));
    TAVRIN_TRY(statement.bind_text(5, status));
    TAVRIN_TRY(statement.bind_optional_text(6, diagnostic_payload));
    TAVRIN_TRY(statement.bind_int64(7, timestamp));
    return {};
  };
  Statement update = TAVRIN_TRY(connection.prepare(
      "UPDATE crash_recovery_markers SET document_id = ?3, generation = ?4, status = ?5, diagnostic_payload = ?6, "
      "timestamp = ?7 WHERE marker_kind = ?1 AND dedupe_key = ?2"));
  TAVRIN_TRY(bind_all(update));
  if (TAVRIN_TRY(update.execute()) != 0) return {};
  update.reset();
  Statement insert = TAVRIN_TRY(connection.prepare(
      "INSERT OR IGNORE INTO crash_recovery_markers (marker_kind, dedupe_key, document_id, generation, status, "
      "diagnostic_payload, timestamp) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
  TAVRIN_TRY(bind_all(insert));
  if (TAVRIN_TRY(insert.execute()) != 0) return {};
  // Another writer inserted the same kind and key in between.
  TAVRIN_TRY(update.execute());
  return {};
}

}  // namespace tavrin::sqlite
