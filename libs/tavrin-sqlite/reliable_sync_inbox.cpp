#include "tavrin-sqlite/reliable_sync_inbox.hpp"

#include <fmt/format.h>

#include <system_error>

#include "tavrin-sqlite/state_db.hpp"

namespace tavrin::sqlite {

namespace {

constexpr std::string_view kInboxSchema = R"sql(
CREATE TABLE IF NOT EXISTS reliable_sync_inbox_cursor (
  document_hash TEXT PRIMARY KEY,
  ack_through INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS reliable_sync_liveness_journal (
  source_key TEXT NOT NULL,
  epoch INTEGER NOT NULL,
  ops_json TEXT NOT NULL,
  PRIMARY KEY (source_key, epoch)
);
)sql";

Result<std::uint64_t> stored_epoch(std::int64_t value) {
  if (value < 0) return fail(fmt::format("negative reliable-sync epoch {} in SQLite", value));
  return static_cast<std::uint64_t>(value);
}

}  // namespace

Result<Connection> open_reliable_sync_inbox(const std::filesystem::path& database_path) {
  auto folder = database_path.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      return fail(Error(ec.message()).context(fmt::format("create reliable-sync inbox directory {}", folder.string())));
    }
  }
  Connection connection = TAVRIN_TRY_CTX(Connection::open(database_path),
                                         fmt::format("open reliable-sync inbox {}", database_path.string()));
  TAVRIN_TRY(configure_state_db_connection(connection));
  TAVRIN_TRY(connection.execute_batch(kInboxSchema));
  return connection;
}

Status journal_reliable_sync_liveness(Connection& connection, std::string_view source_key, std::uint64_t epoch,
                                      std::string_view ops_json) {
  std::int64_t stored = TAVRIN_TRY(to_sql_integer(epoch, "reliable-sync epoch"));
  {
    Statement insert = TAVRIN_TRY(connection.prepare(
        "INSERT OR IGNORE INTO reliable_sync_liveness_journal (source_key, epoch, ops_json) VALUES (?1, ?2, ?3)"));
    TAVRIN_TRY(insert.bind_text(1, source_key));
    TAVRIN_TRY(insert.bind_int64(2, stored));
    TAVRIN_TRY(insert.bind_text(3, ops_json));
    TAVRIN_TRY(insert.execute());
  }
  Statement select = TAVRIN_TRY(connection.prepare(
      "SELECT ops_json FROM reliable_sync_liveness_journal WHERE source_key = ?1 AND epoch = ?2"));
  TAVRIN_TRY(select.bind_text(1, source_key));
  TAVRIN_TRY(select.bind_int64(2, stored));
  if (!TAVRIN_TRY(select.step())) return fail("Query returned no rows");
  std::string existing = TAVRIN_TRY(select.column_text(0));
  if (existing != ops_json) {
    return fail(fmt::format("reliable-sync epoch reuse for source {} at {} carried different liveness ops",
                            source_key, epoch));
  }
  return {};
}

Result<ReliableSyncInbox> load_reliable_sync_inbox(const std::filesystem::path& database_path) {
  std::error_code ec;
  if (!std::filesystem::exists(database_path, ec) || ec) return ReliableSyncInbox{};
  Connection connection = TAVRIN_TRY(open_reliable_sync_inbox(database_path));
  ReliableSyncInbox inbox;
  {
    Statement cursors = TAVRIN_TRY(
        connection.prepare("SELECT document_hash, ack_through FROM reliable_sync_inbox_cursor ORDER BY document_hash"));
    while (TAVRIN_TRY(cursors.step())) {
      InboxCursor cursor;
      cursor.document_hash = TAVRIN_TRY(cursors.column_text(0));
      cursor.ack_through = TAVRIN_TRY(stored_epoch(TAVRIN_TRY(cursors.column_int64(1))));
      inbox.cursors.push_back(std::move(cursor));
    }
  }
  Statement journal = TAVRIN_TRY(connection.prepare(
      "SELECT source_key, epoch, ops_json FROM reliable_sync_liveness_journal ORDER BY rowid"));
  while (TAVRIN_TRY(journal.step())) {
    LivenessJournalEntry entry;
    entry.source_key = TAVRIN_TRY(journal.column_text(0));
    entry.epoch = TAVRIN_TRY(stored_epoch(TAVRIN_TRY(journal.column_int64(1))));
    entry.ops_json = TAVRIN_TRY(journal.column_text(2));
    inbox.journal.push_back(std::move(entry));
  }
  return inbox;
}

}  // namespace tavrin::sqlite
