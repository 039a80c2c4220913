#include "tavrin-sqlite/state_db.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "tavrin-base/private_files.hpp"
#include "tavrin-base/utf8.hpp"
#include "tavrin-sqlite/state_db_schema.hpp"

namespace tavrin::sqlite {

namespace {

// Paths whose schema this process has applied, and when retention last ran
// per database file. Each is guarded by its own mutex, held only for the
// lookup and the update.
std::mutex g_initialised_mutex;
std::set<std::filesystem::path> g_initialised_paths;
std::mutex g_retention_mutex;
std::map<std::string, std::uint64_t> g_retention_marks;

constexpr std::uint64_t kRetentionIntervalMs = 900000;

bool path_initialised(const std::filesystem::path& path) {
  std::lock_guard lock(g_initialised_mutex);
  return g_initialised_paths.count(path) != 0;
}

void mark_path_initialised(const std::filesystem::path& path) {
  std::lock_guard lock(g_initialised_mutex);
  g_initialised_paths.insert(path);
}

Result<bool> table_has_column(Connection& connection, std::string_view table, std::string_view column) {
  // The table name comes from the fixed canonical-column list, never from input.
  Statement statement = TAVRIN_TRY(connection.prepare(fmt::format("PRAGMA table_info({})", table)));
  int name_column = TAVRIN_TRY(statement.column_index("name"));
  while (TAVRIN_TRY(statement.step())) {
    if (statement.column_is_null(name_column)) continue;
    std::string name = TAVRIN_TRY(statement.column_text(name_column));
    if (name == column) return true;
  }
  return false;
}

Status converge_canonical_column(Connection& connection, const CanonicalColumn& entry) {
  auto context = fmt::format("converge canonical column {}.{}", entry.table, entry.column);
  bool present = TAVRIN_TRY_CTX(table_has_column(connection, entry.table, entry.column), context);
  if (present) return {};
  auto added = connection.execute_batch(fmt::format("ALTER TABLE {} ADD COLUMN {}", entry.table, entry.definition));
  if (added) return {};
  if (added.error().message().find("duplicate column name") != std::string::npos) {
    // Another process added the column meanwhile.
    bool now_present = TAVRIN_TRY_CTX(table_has_column(connection, entry.table, entry.column), context);
    if (now_present) return {};
  }
  return fail(std::move(added).error().context(context));
}

Status apply_schema(Connection& connection) {
  TAVRIN_TRY(connection.execute_batch(kStateDbSchema));
  for (const auto& entry : kStateDbCanonicalColumns) TAVRIN_TRY(converge_canonical_column(connection, entry));
  TAVRIN_TRY_CTX(connection.execute_batch(kStateDbCanonicalIndexes), "ensure canonical indexes");
  return {};
}

// Gives every unversioned event the versions after its document's highest,
// in id order. The numbering is computed before any row changes.
constexpr std::string_view kConvergeDocumentVersions = R"sql(
WITH numbered AS MATERIALIZED (
  SELECT e.id AS id,
         (SELECT COALESCE(MAX(h.document_version), 0) FROM state_events h
           WHERE h.document_hash = e.document_hash)
         + ROW_NUMBER() OVER (PARTITION BY e.document_hash ORDER BY e.id) AS version
    FROM state_events e
   WHERE e.document_version = 0
)
UPDATE state_events SET document_version = numbered.version
  FROM numbered WHERE state_events.id = numbered.id
)sql";

// Whether any event still has version 0. Every open asks, so it must not
// scan the log: it steps from document to document through the
// (document_hash, document_version) index and looks for a version 0 in each,
// which costs a few seeks per document instead of a pass over every row.
constexpr std::string_view kProbeUnversionedEvents = R"sql(
WITH RECURSIVE documents(hash) AS (
  SELECT MIN(document_hash) FROM state_events
  UNION ALL
  SELECT (SELECT MIN(document_hash) FROM state_events WHERE document_hash > documents.hash)
    FROM documents WHERE documents.hash IS NOT NULL)
SELECT EXISTS(
  SELECT 1 FROM documents
   WHERE documents.hash IS NOT NULL
     AND EXISTS (SELECT 1 FROM state_events e WHERE e.document_hash = documents.hash AND e.document_version = 0))
)sql";

Status converge_document_versions(Connection& connection) {
  TAVRIN_TRY_CTX(connection.execute_batch("BEGIN DEFERRED"), "begin document-version convergence");
  TAVRIN_TRY_CTX(connection.execute_batch(kConvergeDocumentVersions), "converge state_events.document_version");
  {
    Statement forget = TAVRIN_TRY(connection.prepare("DELETE FROM state_schema_migrations WHERE migration_id = ?1"));
    TAVRIN_TRY(forget.bind_text(1, kBackfillDocumentVersionMigration));
    TAVRIN_TRY(forget.execute());
  }
  TAVRIN_TRY_CTX(connection.execute_batch("COMMIT"), "commit document-version convergence");
  return {};
}

Status run_retired_migration(Connection& connection) {
  TAVRIN_TRY_CTX(connection.execute_batch("BEGIN DEFERRED"), "begin retired state-event migration");
  {
    Statement recorded = TAVRIN_TRY(
        connection.prepare("SELECT EXISTS(SELECT 1 FROM state_schema_migrations WHERE migration_id = ?1)"));
    TAVRIN_TRY(recorded.bind_text(1, kRetirePendingResponseMigration));
    TAVRIN_TRY(recorded.step());
    bool done = TAVRIN_TRY(recorded.column_int64(0)) != 0;
    if (!done) {
      Statement retire = TAVRIN_TRY(connection.prepare("DELETE FROM state_events WHERE fact_type IN (?1, ?2)"));
      TAVRIN_TRY(retire.bind_text(1, "pending_response_captured"));
      TAVRIN_TRY(retire.bind_text(2, "pending_response_cleared"));
      TAVRIN_TRY(retire.execute());
      Statement record = TAVRIN_TRY(
          connection.prepare("INSERT INTO state_schema_migrations (migration_id, applied_at) VALUES (?1, ?2)"));
      TAVRIN_TRY(record.bind_text(1, kRetirePendingResponseMigration));
      TAVRIN_TRY(record.bind_int64(2, unix_seconds_now()));
      TAVRIN_TRY(record.execute());
    }
  }
  TAVRIN_TRY_CTX(connection.execute_batch("COMMIT"), "commit retired state-event migration");
  return {};
}

// Runs a batched DELETE (already bound) until a batch deletes nothing.
Status delete_in_batches(Statement& statement) {
  for (;;) {
    std::int64_t deleted = TAVRIN_TRY(statement.execute());
    statement.reset();
    if (deleted == 0) return {};
  }
}

Status prune_authority_observations(Connection& connection) {
  std::optional<std::int64_t> cutoff;
  {
    auto resolve = [&]() -> Status {
      Statement statement = TAVRIN_TRY(connection.prepare(
          "SELECT id FROM state_events WHERE fact_type = ?2 ORDER BY id DESC LIMIT 1 OFFSET ?1"));
      TAVRIN_TRY(statement.bind_int64(1, 4999));
      TAVRIN_TRY(statement.bind_text(2, "document_authority_observed"));
      if (TAVRIN_TRY(statement.step())) cutoff = TAVRIN_TRY(statement.column_int64(0));
      return {};
    };
    TAVRIN_TRY_CTX(resolve(), "failed to resolve document_authority_observed retention cutoff");
  }
  if (!cutoff) return {};
  auto prune = [&]() -> Status {
    Statement statement = TAVRIN_TRY(connection.prepare(
        "DELETE FROM state_events WHERE rowid IN (SELECT rowid FROM state_events WHERE fact_type = ?1 "
        "AND id < ?2 LIMIT 50000)"));
    TAVRIN_TRY(statement.bind_text(1, "document_authority_observed"));
    TAVRIN_TRY(statement.bind_int64(2, *cutoff));
    return delete_in_batches(statement);
  };
  TAVRIN_TRY_CTX(prune(), "failed to prune stale document_authority_observed events");
  return {};
}

constexpr std::string_view kPruneCommitCandidates = R"sql(
DELETE FROM state_events WHERE rowid IN (
  SELECT e.rowid FROM state_events e
   WHERE e.fact_type = ?1
     AND EXISTS (
       SELECT 1 FROM state_events n
        WHERE n.fact_type = ?1 AND n.document_hash = e.document_hash AND n.id <> e.id
          AND json_extract(n.payload_json, '$.fact.commit_candidate_hash')
              IS json_extract(e.payload_json, '$.fact.commit_candidate_hash')
          AND (json_extract(n.payload_json, '$.fact.model_revision')
                 > json_extract(e.payload_json, '$.fact.model_revision')
               OR (json_extract(n.payload_json, '$.fact.model_revision')
                     IS json_extract(e.payload_json, '$.fact.model_revision')
                   AND n.id > e.id)))
   LIMIT 2000)
)sql";

Status prune_commit_candidates(Connection& connection) {
  auto prune = [&]() -> Status {
    Statement statement = TAVRIN_TRY(connection.prepare(kPruneCommitCandidates));
    TAVRIN_TRY(statement.bind_text(1, "visible_write_commit_candidate_observed"));
    return delete_in_batches(statement);
  };
  TAVRIN_TRY_CTX(prune(), "failed to prune superseded visible write commit candidates");
  return {};
}

// A deferral is settled when a later convergence of the same document names
// its intent and target; every non-waiting deferral at or before the newest
// settled one goes.
constexpr std::string_view kPruneConvergedWriteIntents = R"sql(
DELETE FROM state_events WHERE rowid IN (
  SELECT d.rowid FROM state_events d
   WHERE d.fact_type = ?1
     AND json_extract(d.payload_json, '$.fact.reason') IS NOT ?3
     AND d.id <= (
       SELECT MAX(s.id) FROM state_events s
        WHERE s.fact_type = ?1 AND s.document_hash = d.document_hash
          AND json_extract(s.payload_json, '$.fact.reason') IS NOT ?3
          AND EXISTS (
            SELECT 1 FROM state_events c
             WHERE c.fact_type = ?2 AND c.document_hash = s.document_hash AND c.id > s.id
               AND json_extract(c.payload_json, '$.fact.intent_id')
                   IS json_extract(s.payload_json, '$.fact.intent_id')
               AND json_extract(c.payload_json, '$.fact.target_hash')
                   IS json_extract(s.payload_json, '$.fact.target_hash')))
   LIMIT 2000)
)sql";

Status prune_converged_write_intents(Connection& connection) {
  auto prune = [&]() -> Status {
    Statement statement = TAVRIN_TRY(connection.prepare(kPruneConvergedWriteIntents));
    TAVRIN_TRY(statement.bind_text(1, "document_write_deferred"));
    TAVRIN_TRY(statement.bind_text(2, "document_write_converged"));
    TAVRIN_TRY(statement.bind_text(3, "pending_user_decision_external_disk_vs_editor"));
    return delete_in_batches(statement);
  };
  TAVRIN_TRY_CTX(prune(), "failed to prune converged document write intents");
  return {};
}

Status prune_crash_recovery_markers(Connection& connection) {
  TAVRIN_TRY_CTX(connection.execute_batch(
                     "CREATE INDEX IF NOT EXISTS crash_recovery_markers_timestamp ON crash_recovery_markers (timestamp)"),
                 "failed to index crash_recovery_markers.timestamp");
  std::optional<std::int64_t> cutoff;
  auto resolve = [&]() -> Status {
    Statement statement = TAVRIN_TRY(
        connection.prepare("SELECT timestamp FROM crash_recovery_markers ORDER BY timestamp DESC LIMIT 1 OFFSET ?1"));
    TAVRIN_TRY(statement.bind_int64(1, 19999));
    if (TAVRIN_TRY(statement.step())) cutoff = TAVRIN_TRY(statement.column_int64(0));
    return {};
  };
  TAVRIN_TRY_CTX(resolve(), "failed to resolve crash_recovery_markers retention cutoff");
  if (!cutoff) return {};
  auto prune = [&]() -> Status {
    Statement statement = TAVRIN_TRY(connection.prepare(
        "DELETE FROM crash_recovery_markers WHERE rowid IN (SELECT rowid FROM crash_recovery_markers "
        "WHERE timestamp < ?1 LIMIT 50000)"));
    TAVRIN_TRY(statement.bind_int64(1, *cutoff));
    return delete_in_batches(statement);
  };
  TAVRIN_TRY_CTX(prune(), "failed to prune stale crash_recovery_markers");
  return {};
}

void run_retention_throttled(Connection& connection) {
  std::uint64_t now = unix_millis_now();
  std::string key = connection.main_file_name();
  if (!tavrin::is_valid_utf8(key)) key.clear();
  std::optional<std::uint64_t> previous;
  {
    std::lock_guard lock(g_retention_mutex);
    auto found = g_retention_marks.find(key);
    if (found != g_retention_marks.end()) {
      std::uint64_t mark = found->second;
      if (mark <= now && now - mark < kRetentionIntervalMs) return;
      previous = mark;
    }
    g_retention_marks[key] = now;
  }
  std::vector<std::string> warnings = run_state_db_retention(connection);
  for (const auto& line : warnings) std::fprintf(stderr, "%s\n", line.c_str());
  if (!warnings.empty()) {
    std::lock_guard lock(g_retention_mutex);
    if (previous) {
      g_retention_marks[key] = *previous;
    } else {
      g_retention_marks.erase(key);
    }
  }
}

Status init_attempt(Connection& connection, const std::filesystem::path& path) {
  TAVRIN_TRY(connection.execute_batch("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;"));
  if (!path_initialised(path)) {
    TAVRIN_TRY(apply_schema(connection));
    mark_path_initialised(path);
  }
  bool unversioned =
      TAVRIN_TRY_CTX(query_single_int64(connection, kProbeUnversionedEvents), "probe for unversioned state events");
  if (unversioned) TAVRIN_TRY(converge_document_versions(connection));
  run_retention_throttled(connection);
  TAVRIN_TRY(run_retired_migration(connection));
  return {};
}

// Process ids that the file records for this project's writers, read
// best-effort from a file that may be damaged.
std::vector<std::int64_t> recorded_writer_pids(const std::filesystem::path& path) {
  std::set<std::int64_t> pids;
  auto connection = Connection::open_read_only(path);
  if (!connection) return {};
  constexpr std::string_view kQueries[] = {
      "SELECT supervisor_pid FROM supervisor_leases WHERE supervisor_pid IS NOT NULL",
      "SELECT holder_pid FROM coordination_leases WHERE holder_pid IS NOT NULL",
      "SELECT pid FROM registry_entries WHERE pid IS NOT NULL",
  };
  for (auto sql : kQueries) {
    auto statement = connection->prepare(sql);
    if (!statement) continue;
    for (;;) {
      auto row = statement->step();
      if (!row || !*row) break;
      auto pid = statement->column_int64(0);
      if (pid && *pid > 1 && *pid <= 4194304) pids.insert(*pid);
    }
  }
  return {pids.begin(), pids.end()};
}

bool is_corruption(int code) { return code == kCorrupt || code == kNotADatabase; }
bool is_busy(int code) { return code == kBusy || code == kLocked; }

Result<Connection> open_and_init(const std::filesystem::path& project_root, std::chrono::milliseconds busy_timeout) {
  std::filesystem::path path = state_db_path(project_root);
  Connection connection = TAVRIN_TRY(open_state_db_file(project_root));
  TAVRIN_TRY(connection.set_busy_timeout(busy_timeout));
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    connection.clear_failure_code();
    auto attempt = init_attempt(connection, path);
    if (attempt) break;
    int code = connection.last_failure_code();
    connection.rollback_quietly();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (is_busy(code) && elapsed < busy_timeout) {
      auto remaining = busy_timeout - elapsed;
      std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(std::chrono::milliseconds(10), remaining));
      continue;
    }
    Error error = std::move(attempt).error();
    if (is_corruption(code)) {
      error = std::move(error).context(corrupt_state_db_advice(path, recorded_writer_pids(path)));
    }
    return fail(std::move(error));
  }
  // Initialisation waited as long as the caller allowed; the connection
  // itself carries the state database's standard busy time-out.
  TAVRIN_TRY(connection.execute_batch("PRAGMA busy_timeout = 30000;"));
  return connection;
}

}  // namespace

std::filesystem::path state_db_path(const std::filesystem::path& project_root) {
  return project_root / ".tavrin" / "state.db";
}

Result<Connection> open_state_db_file(const std::filesystem::path& project_root) {
  // The database holds document texts unredacted (baselines), so the folder
  // and the files are the owner's alone. SQLite gives the -wal and -shm
  // files the mode of the database file when it creates them; ones left
  // from before are tightened here.
  std::filesystem::path path = state_db_path(project_root);
  TAVRIN_TRY(ensure_private_folder(path.parent_path()));
  TAVRIN_TRY(create_private_file(path));
  for (const char* suffix : {"-wal", "-shm"}) TAVRIN_TRY(restrict_file_to_owner(path.string() + suffix));
  return with_context(Connection::open(path), fmt::format("failed to open {}", path.string()));
}

Result<Connection> open_and_init_state_db(const std::filesystem::path& project_root,
                                          std::chrono::milliseconds busy_timeout) {
  std::filesystem::path path = state_db_path(project_root);
  auto connection = open_and_init(project_root, busy_timeout);
  if (!connection) {
    return fail(std::move(connection).error().context(fmt::format(
        "authoritative state db {} is unavailable; refusing automatic replacement", path.string())));
  }
  return connection;
}

Status configure_state_db_connection(Connection& connection) {
  return connection.execute_batch(kStateDbConnectionPragmas);
}

Status prune_superseded_state_events(Connection& connection, std::string_view fact_type, std::int64_t keep) {
  // An event goes when at least `keep` newer events of its type and
  // document exist, that is when it ranks below the newest `keep`. The
  // ranking costs one sort per batch, where counting newer rows per row
  // would grow with the square of a document's events.
  Statement statement = TAVRIN_TRY(connection.prepare(R"sql(
DELETE FROM state_events WHERE rowid IN (
  SELECT ranked.row_id FROM (
    SELECT rowid AS row_id,
           ROW_NUMBER() OVER (PARTITION BY document_hash ORDER BY id DESC) AS newer_or_self
      FROM state_events WHERE fact_type = ?1) AS ranked
   WHERE ranked.newer_or_self > ?2
   LIMIT 2000)
)sql"));
  TAVRIN_TRY(statement.bind_text(1, fact_type));
  TAVRIN_TRY(statement.bind_int64(2, keep));
  return delete_in_batches(statement);
}

std::vector<std::string> run_state_db_retention(Connection& connection) {
  struct Step {
    std::string_view label;
    Status outcome;
  };
  auto superseded = [&](std::string_view fact_type, std::int64_t keep) -> Status {
    auto status = prune_superseded_state_events(connection, fact_type, keep);
    if (!status) return fail(std::move(status).error().context(fmt::format("failed to prune superseded {} events", fact_type)));
    return {};
  };
  std::vector<Step> steps;
  steps.push_back({"document_authority_observed", prune_authority_observations(connection)});
  steps.push_back({"crdt_recovery_projection_checkpointed", superseded("crdt_recovery_projection_checkpointed", 2)});
  steps.push_back({"document_baseline_checkpointed", superseded("document_baseline_checkpointed", 2)});
  steps.push_back({"editor_op_capture_checkpointed", superseded("editor_op_capture_checkpointed", 2)});
  steps.push_back({"editor_op_capture_cleared", superseded("editor_op_capture_cleared", 2)});
  steps.push_back({"response_captured", superseded("response_captured", 3)});
  steps.push_back({"turn_intent_checkpointed", superseded("turn_intent_checkpointed", 2)});
  steps.push_back({"visible_write_commit_candidate_observed", prune_commit_candidates(connection)});
  steps.push_back({"document_write_deferred", prune_converged_write_intents(connection)});
  steps.push_back({"crash_recovery_markers", prune_crash_recovery_markers(connection)});
  std::vector<std::string> warnings;
  for (const auto& step : steps) {
    if (!step.outcome) {
      warnings.push_back(fmt::format("[tavrin] warning: failed to prune {} events: {}", step.label,
                                     step.outcome.error().single_line()));
    }
  }
  return warnings;
}

Result<std::uint64_t> vacuum_state_db_if_fragmented(const std::filesystem::path& project_root) {
  std::filesystem::path path = state_db_path(project_root);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) || ec) return 0;
  std::uint64_t saved = 0;
  {
    Connection connection = TAVRIN_TRY(open_and_init_state_db(project_root, kStateDbBusyTimeout));
    std::int64_t pages =
        TAVRIN_TRY_CTX(query_single_int64(connection, "PRAGMA page_count"), "failed to read state db page_count");
    std::int64_t free_pages = TAVRIN_TRY_CTX(query_single_int64(connection, "PRAGMA freelist_count"),
                                             "failed to read state db freelist_count");
    if (pages < 1 || free_pages < 1 ||
        static_cast<double>(free_pages) / static_cast<double>(pages) < 0.25) {
      return 0;
    }
    auto before = std::filesystem::file_size(path, ec);
    if (ec) before = 0;
    TAVRIN_TRY_CTX(connection.execute_batch("VACUUM"), "failed to vacuum state db");
    saved = before;
  }
  auto after = std::filesystem::file_size(path, ec);
  if (ec) return 0;
  return saved > after ? saved - after : 0;
}

std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  return quoted;
}

std::string corrupt_state_db_advice(const std::filesystem::path& db_path, const std::vector<std::int64_t>& writer_pids) {
  std::string path = db_path.string();
  std::string stop;
  if (writer_pids.empty()) {
    stop = "  1. stop writers:   stop this project's `tavrin controller` and `tavrin start` processes "
           "(the damaged file yields no process ids)";
  } else {
    std::string ids;
    for (auto pid : writer_pids) {
      if (!ids.empty()) ids += ' ';
      ids += std::to_string(pid);
    }
    stop = fmt::format("  1. stop writers:   kill {}   # pids this project recorded; check them with ps -p first", ids);
  }
  return fmt::format(
      "state db is corrupt: {}\n"
      "`state.db` holds cycle/closeout state and is rebuildable — documents live in git and the session registry "
      "re-derives from live panes.\n"
      "Recover with:\n"
      "{}\n"
      "  2. keep evidence:  mv {} {}$(date +%s)\n"
      "  3. rebuild:        tavrin admin detect   # recreates a clean db\n"
      "  4. restore panes:  tavrin fix\n"
      "Preserve the corrupt copy — it is the only evidence for diagnosing the cause.",
      path, stop, shell_quote(path), shell_quote(path + ".corrupt-"));
}

void reset_state_db_process_state_for_tests() {
  {
    std::lock_guard lock(g_initialised_mutex);
    g_initialised_paths.clear();
  }
  std::lock_guard lock(g_retention_mutex);
  g_retention_marks.clear();
}

}  // namespace tavrin::sqlite
