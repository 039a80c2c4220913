#include "tavrin-sqlite/state_events.hpp"

#include <fmt/format.h>

#include <map>
#include <set>
#include <system_error>

#include "tavrin-base/utf8.hpp"
#include "tavrin-json/json.hpp"
#include "tavrin-sqlite/state_db.hpp"
#include "tavrin-supervisor/superseded_state_events.hpp"

namespace tavrin::sqlite {

namespace {

constexpr std::string_view kEventColumns =
    "id, event_id, document_hash, document_version, domain, fact_type, payload_json, timestamp";

// A stored value that a row reader refuses: SQLite's invalid-query error,
// with the reason kept beneath it.
Error negative_rejection(std::string_view label) {
  return invalid_query_error().caused_by(fmt::format("{} is negative in sqlite state", label));
}

Result<std::vector<StateEventRow>> collect_rows(Statement& statement) {
  std::vector<StateEventRow> rows;
  while (TAVRIN_TRY(statement.step())) rows.push_back(TAVRIN_TRY(decode_state_event_row(statement)));
  return rows;
}

}  // namespace

Result<bool> insert_state_event_row(Connection& connection, std::string_view event_id, std::string_view document_hash,
                                    std::string_view domain, std::string_view fact_type,
                                    std::string_view payload_json) {
  Statement statement = TAVRIN_TRY(connection.prepare(
      "INSERT OR IGNORE INTO state_events (event_id, document_hash, domain, fact_type, payload_json, timestamp, "
      "document_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, (SELECT COALESCE(MAX(existing.document_version), 0) + 1 "
      "FROM state_events AS existing WHERE existing.document_hash = ?2))"));
  TAVRIN_TRY(statement.bind_text(1, event_id));
  TAVRIN_TRY(statement.bind_text(2, document_hash));
  TAVRIN_TRY(statement.bind_text(3, domain));
  TAVRIN_TRY(statement.bind_text(4, fact_type));
  TAVRIN_TRY(statement.bind_text(5, payload_json));
  TAVRIN_TRY(statement.bind_int64(6, unix_seconds_now()));
  std::int64_t changed = TAVRIN_TRY(statement.execute());
  return changed > 0;
}

Result<bool> insert_state_event(Connection& connection, const supervisor::StateEvent& event,
                                std::string_view serialize_context) {
  std::string payload = TAVRIN_TRY_CTX(supervisor::serialize_state_event(event), std::string(serialize_context));
  return insert_state_event_row(connection, event.event_id, supervisor::statefact_document_hash(event.fact),
                                supervisor::state_domain_name(supervisor::statefact_domain(event.fact)),
                                supervisor::statefact_fact_type(event.fact), payload);
}

Result<std::optional<StateEventRow>> select_state_event_by_event_id(Connection& connection,
                                                                    std::string_view event_id) {
  Statement statement = TAVRIN_TRY(
      connection.prepare(fmt::format("SELECT {} FROM state_events WHERE event_id = ?1", kEventColumns)));
  TAVRIN_TRY(statement.bind_text(1, event_id));
  if (!TAVRIN_TRY(statement.step())) return std::optional<StateEventRow>();
  return std::optional<StateEventRow>(TAVRIN_TRY(decode_state_event_row(statement)));
}

Result<StateEventRow> decode_state_event_row(const Statement& row) {
  StateEventRow decoded;
  std::int64_t id = TAVRIN_TRY(row.int64_named("id"));
  std::int64_t version = TAVRIN_TRY(row.int64_named("document_version"));
  std::int64_t timestamp = TAVRIN_TRY(row.int64_named("timestamp"));
  if (id < 0) return fail(negative_rejection("state event sequence"));
  decoded.id = static_cast<std::uint64_t>(id);
  decoded.event_id = TAVRIN_TRY(row.text_named("event_id"));
  decoded.document_hash = TAVRIN_TRY(row.text_named("document_hash"));
  if (version < 0) return fail(negative_rejection("state event document version"));
  decoded.document_version = static_cast<std::uint64_t>(version);
  decoded.domain = TAVRIN_TRY(row.text_named("domain"));
  decoded.fact_type = TAVRIN_TRY(row.text_named("fact_type"));
  decoded.payload_json = TAVRIN_TRY(row.text_named("payload_json"));
  if (timestamp < 0) return fail(negative_rejection("state event timestamp"));
  decoded.timestamp = static_cast<std::uint64_t>(timestamp);
  return decoded;
}

Result<std::vector<StateEventRow>> select_state_event_rows(Connection& connection,
                                                           const std::optional<std::string>& document_hash) {
  if (document_hash) {
    Statement statement = TAVRIN_TRY(connection.prepare(
        fmt::format("SELECT {} FROM state_events WHERE document_hash = ?1 ORDER BY id ASC", kEventColumns)));
    TAVRIN_TRY(statement.bind_text(1, *document_hash));
    return collect_rows(statement);
  }
  Statement statement =
      TAVRIN_TRY(connection.prepare(fmt::format("SELECT {} FROM state_events ORDER BY id ASC", kEventColumns)));
  return collect_rows(statement);
}

Result<std::vector<StateEventRow>> select_document_cycle_events(Connection& connection, std::string_view document_hash) {
  Statement statement = TAVRIN_TRY(connection.prepare(fmt::format(
      "SELECT {} FROM state_events WHERE document_hash = ?1 AND fact_type <> 'document_authority_observed' "
      "ORDER BY id ASC",
      kEventColumns)));
  TAVRIN_TRY(statement.bind_text(1, document_hash));
  return collect_rows(statement);
}

Status append_document_state_event(const std::filesystem::path& project_folder,
                                   const supervisor::StateEvent& event) {
  Connection connection = TAVRIN_TRY(open_and_init_state_db(project_folder, kStateDbBusyTimeout));
  TAVRIN_TRY(insert_state_event(connection, event, "serialize document state event"));
  return {};
}

Result<std::optional<std::vector<StateEventRow>>> load_document_cycle_events_from_db(
    const std::filesystem::path& project_folder, std::string_view document_hash) {
  std::error_code ec;
  if (!std::filesystem::exists(state_db_path(project_folder), ec) || ec) {
    return std::optional<std::vector<StateEventRow>>();
  }
  Connection connection = TAVRIN_TRY(open_and_init_state_db(project_folder, kStateDbBusyTimeout));
  auto rows = TAVRIN_TRY(select_document_cycle_events(connection, document_hash));
  return std::optional<std::vector<StateEventRow>>(std::move(rows));
}

std::string live_editor_peer_key(const LiveEditorPeer& peer) {
  return fmt::format("pid:{}:editor:{}", peer.pid, peer.editor_id);
}

Result<std::vector<StateEventPeerAck>> read_state_event_peer_acks(Statement& rows) {
  std::vector<StateEventPeerAck> acks;
  while (TAVRIN_TRY(rows.step())) {
    StateEventPeerAck ack;
    std::int64_t pid = TAVRIN_TRY(rows.column_int64(2));
    std::int64_t acked = TAVRIN_TRY(rows.column_int64(4));
    std::int64_t at = TAVRIN_TRY(rows.column_int64(5));
    ack.document_hash = TAVRIN_TRY(rows.column_text(0));
    ack.peer_key = TAVRIN_TRY(rows.column_text(1));
    if (pid < 0) return fail(negative_rejection("state-event peer pid"));
    ack.registration_pid = static_cast<std::uint64_t>(pid);
    ack.editor_id = TAVRIN_TRY(rows.column_text(3));
    if (acked < 0) return fail(negative_rejection("state-event peer ack"));
    ack.acked_version = static_cast<std::uint64_t>(acked);
    if (at < 0) return fail(negative_rejection("state-event peer ack timestamp"));
    ack.acknowledged_at_secs = static_cast<std::uint64_t>(at);
    acks.push_back(std::move(ack));
  }
  return acks;
}

namespace {

// Deletes the document's events below the watermark that a later event of
// the same kind and record has superseded, as long as folding the rest
// gives the same state: the log has no snapshot, so an acknowledged event
// still carries the baseline, checkpoints, open cycle, pending writes and
// owner generations until something replaces it. A log that does not read
// loses nothing.
Result<std::uint64_t> delete_acknowledged_superseded_events(Connection& connection, std::string_view document_hash,
                                                            std::uint64_t watermark) {
  auto rows = TAVRIN_TRY(select_state_event_rows(connection, std::string(document_hash)));
  std::vector<supervisor::StateEvent> events;
  std::vector<bool> acknowledged;
  events.reserve(rows.size());
  for (const auto& row : rows) {
    auto event = supervisor::read_state_event(row.payload_json);
    if (!event) return 0;
    events.push_back(std::move(*event));
    acknowledged.push_back(row.document_version < watermark);
  }
  Statement remove = TAVRIN_TRY(connection.prepare("DELETE FROM state_events WHERE id = ?1"));
  std::uint64_t deleted = 0;
  for (size_t position : supervisor::removable_superseded_events(events, acknowledged, document_hash)) {
    TAVRIN_TRY(remove.bind_int64(1, TAVRIN_TRY(to_sql_integer(rows[position].id, "state event sequence"))));
    deleted += static_cast<std::uint64_t>(TAVRIN_TRY(remove.execute()));
    remove.reset();
  }
  return deleted;
}

Result<StateEventRetentionReport> watermark_retention_in_transaction(Connection& connection,
                                                                     std::string_view document_hash,
                                                                     const std::set<std::string>& live_keys) {
  StateEventRetentionReport report;
  report.live_peers = live_keys.size();
  std::vector<StateEventPeerAck> acks;
  {
    Statement select = TAVRIN_TRY(connection.prepare(
        "SELECT document_hash, peer_key, registration_pid, editor_id, acked_version, acknowledged_at_secs "
        "FROM state_event_peer_acks WHERE document_hash = ?1 ORDER BY peer_key"));
    TAVRIN_TRY(select.bind_text(1, document_hash));
    acks = TAVRIN_TRY(read_state_event_peer_acks(select));
  }
  std::map<std::string, std::uint64_t> acked;
  Statement evict = TAVRIN_TRY(
      connection.prepare("DELETE FROM state_event_peer_acks WHERE document_hash = ?1 AND peer_key = ?2"));
  for (const auto& ack : acks) {
    if (live_keys.count(ack.peer_key) != 0) {
      acked[ack.peer_key] = ack.acked_version;
      continue;
    }
    TAVRIN_TRY(evict.bind_text(1, document_hash));
    TAVRIN_TRY(evict.bind_text(2, ack.peer_key));
    report.evicted_peers += static_cast<std::uint64_t>(TAVRIN_TRY(evict.execute()));
    evict.reset();
  }
  if (live_keys.empty()) return report;
  std::uint64_t watermark = UINT64_MAX;
  for (const auto& key : live_keys) {
    auto found = acked.find(key);
    watermark = std::min(watermark, found == acked.end() ? 0 : found->second);
  }
  report.minimum_acked_version = watermark;
  if (watermark > 0) {
    TAVRIN_TRY(to_sql_integer(watermark, "state-event live-peer watermark"));
    report.deleted_events = TAVRIN_TRY(delete_acknowledged_superseded_events(connection, document_hash, watermark));
  }
  return report;
}

}  // namespace

Result<StateEventRetentionReport> run_state_event_watermark_retention(Connection& connection,
                                                                      std::string_view document_hash,
                                                                      const std::vector<LiveEditorPeer>& live_peers) {
  if (document_hash.empty()) return fail("state-event watermark retention requires a document hash");
  std::set<std::string> live_keys;
  for (const auto& peer : live_peers) live_keys.insert(live_editor_peer_key(peer));
  TAVRIN_TRY_CTX(connection.execute_batch("BEGIN DEFERRED"), "begin state-event watermark retention transaction");
  auto report = watermark_retention_in_transaction(connection, document_hash, live_keys);
  if (!report) {
    connection.rollback_quietly();
    return report;
  }
  auto committed = connection.execute_batch("COMMIT");
  if (!committed) {
    connection.rollback_quietly();
    return fail(std::move(committed).error().context("commit state-event watermark retention transaction"));
  }
  return report;
}

}  // namespace tavrin::sqlite
