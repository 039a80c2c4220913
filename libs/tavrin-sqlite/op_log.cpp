#include "tavrin-sqlite/op_log.hpp"

#include <fmt/format.h>

#include <map>
#include <system_error>

#include "tavrin-sqlite/connection.hpp"
#include "tavrin-sqlite/state_db.hpp"

namespace tavrin::sqlite {

namespace {

constexpr std::string_view kActorNames[] = {"agent", "user", "foreign_supervisor", "live_buffer"};

constexpr std::string_view kOpLogSchema = R"sql(
CREATE TABLE IF NOT EXISTS op_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  document_path TEXT NOT NULL,
  component TEXT NOT NULL,
  node_key TEXT NOT NULL,
  item_id TEXT NOT NULL DEFAULT '',
  op_kind TEXT NOT NULL,
  actor TEXT NOT NULL,
  lamport INTEGER NOT NULL,
  origin_session TEXT,
  before_preview TEXT,
  after_preview TEXT,
  recorded_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_op_log_document_lamport ON op_log (document_path, lamport);
CREATE INDEX IF NOT EXISTS idx_op_log_node ON op_log (document_path, node_key);
)sql";

Result<std::uint64_t> store_in_transaction(Connection& connection, const std::vector<OpLogRow>& rows) {
  Statement newest = TAVRIN_TRY(connection.prepare(
      "SELECT document_path, component, node_key, item_id, op_kind, actor, lamport, origin_session, before_preview, "
      "after_preview, recorded_at FROM op_log WHERE document_path = ?1 AND node_key = ?2 "
      "ORDER BY lamport DESC, id DESC LIMIT 1"));
  Statement highest = TAVRIN_TRY(connection.prepare("SELECT MAX(lamport) FROM op_log WHERE document_path = ?1"));
  Statement insert = TAVRIN_TRY(connection.prepare(
      "INSERT INTO op_log (document_path, component, node_key, item_id, op_kind, actor, lamport, origin_session, "
      "before_preview, after_preview, recorded_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"));
  std::map<std::string, std::int64_t> last_lamport;
  std::uint64_t stored = 0;
  for (const auto& row : rows) {
    TAVRIN_TRY(newest.bind_text(1, row.document_path));
    TAVRIN_TRY(newest.bind_text(2, row.node_key));
    bool repeat = false;
    if (TAVRIN_TRY(newest.step())) {
      auto component = TAVRIN_TRY(newest.column_text(1));
      auto op_kind = TAVRIN_TRY(newest.column_text(4));
      auto before = TAVRIN_TRY(newest.column_optional_text(8));
      auto after = TAVRIN_TRY(newest.column_optional_text(9));
      repeat = component == row.component && op_kind == row.op_kind && before == row.before_preview &&
               after == row.after_preview;
    }
    newest.reset();
    if (repeat) continue;
    auto found = last_lamport.find(row.document_path);
    std::int64_t last = 0;
    if (found != last_lamport.end()) {
      last = found->second;
    } else {
      TAVRIN_TRY(highest.bind_text(1, row.document_path));
      TAVRIN_TRY(highest.step());
      auto value = TAVRIN_TRY(highest.column_optional_int64(0));
      highest.reset();
      last = value && *value > 0 ? *value : 0;
    }
    std::int64_t lamport = last + 1;
    last_lamport[row.document_path] = lamport;
    TAVRIN_TRY(insert.bind_text(1, row.document_path));
    TAVRIN_TRY(insert.bind_text(2, row.component));
    TAVRIN_TRY(insert.bind_text(3, row.node_key));
    TAVRIN_TRY(insert.bind_text(4, row.item_id));
    TAVRIN_TRY(insert.bind_text(5, row.op_kind));
    TAVRIN_TRY(insert.bind_text(6, op_log_actor_name(row.actor)));
    TAVRIN_TRY(insert.bind_int64(7, lamport));
    TAVRIN_TRY(insert.bind_optional_text(8, row.origin_session));
    TAVRIN_TRY(insert.bind_optional_text(9, row.before_preview));
    TAVRIN_TRY(insert.bind_optional_text(10, row.after_preview));
    TAVRIN_TRY(insert.bind_text(11, row.recorded_at.value_or(std::to_string(unix_seconds_now()))));
    TAVRIN_TRY(insert.execute());
    insert.reset();
    ++stored;
  }
  return stored;
}

}  // namespace

std::string_view op_log_actor_name(OpLogActor actor) { return kActorNames[static_cast<int>(actor)]; }

OpLogActor parse_op_log_actor(std::string_view text) {
  for (int i = 0; i < 4; ++i) {
    if (kActorNames[i] == text) return static_cast<OpLogActor>(i);
  }
  return OpLogActor::kUser;
}

Result<std::uint64_t> op_log_store(const std::filesystem::path& project_root, const std::vector<OpLogRow>& rows) {
  if (rows.empty()) return 0;
  Connection connection = TAVRIN_TRY(open_state_db_file(project_root));
  TAVRIN_TRY(configure_state_db_connection(connection));
  TAVRIN_TRY(connection.execute_batch(kOpLogSchema));
  TAVRIN_TRY(connection.execute_batch("BEGIN DEFERRED"));
  auto stored = store_in_transaction(connection, rows);
  if (!stored) {
    connection.rollback_quietly();
    return stored;
  }
  auto committed = connection.execute_batch("COMMIT");
  if (!committed) {
    connection.rollback_quietly();
    return fail(std::move(committed).error());
  }
  return stored;
}

Result<std::uint64_t> persist_op_log(const std::filesystem::path& project_root, const std::string& document_path,
                                     const std::optional<std::string>& origin_session,
                                     const std::vector<OpLogChange>& changes) {
  if (changes.empty()) return 0;
  std::string recorded_at = std::to_string(unix_seconds_now());
  std::vector<OpLogRow> rows;
  rows.reserve(changes.size());
  for (const auto& change : changes) {
    rows.push_back(OpLogRow{document_path, change.component, change.node_key, change.item_id, change.op_kind,
                            OpLogActor::kUser, origin_session, change.before_preview, change.after_preview,
                            recorded_at});
  }
  return op_log_store(project_root, rows);
}

}  // namespace tavrin::sqlite
