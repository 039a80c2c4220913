#include "tavrin-sqlite/state_db.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tavrin-base/file_io.hpp"
#include "tavrin-sqlite/state_events.hpp"
#include "tavrin-sqlite/test_support.hpp"

namespace tavrin::sqlite {
namespace {

using testing::count;
using testing::exec;
using testing::TempProject;

TEST(StateDb, FreshProjectGetsWholeSchemaAndConnectionSettings) {
  TempProject project;
  std::filesystem::remove_all(project.root() / ".tavrin");
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection) << connection.error().single_line();
  EXPECT_TRUE(std::filesystem::exists(project.db()));
  EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"),
            26);
  EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"), 14);
  EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM state_schema_migrations"), 1);
  EXPECT_EQ(count(*connection,
                  "SELECT COUNT(*) FROM state_schema_migrations WHERE migration_id = "
                  "'retire_pending_response_fact_variants_v1'"),
            1);
  EXPECT_EQ(count(*connection, "PRAGMA foreign_keys"), 1);
  EXPECT_EQ(count(*connection, "PRAGMA busy_timeout"), 30000);
}

std::filesystem::perms mode_of(const std::filesystem::path& path) {
  return std::filesystem::status(path).permissions() & std::filesystem::perms::mask;
}

TEST(StateDb, FolderDatabaseWalAndShmAreTheOwnersAlone) {
  using std::filesystem::perms;
  const perms kFolder = perms::owner_all;
  const perms kFile = perms::owner_read | perms::owner_write;
  {
    // Created fresh: the umask's usual 0755 and 0644 must not leak through.
    TempProject project;
    std::filesystem::remove_all(project.root() / ".tavrin");
    auto connection = open_and_init_state_db(project.root());
    ASSERT_TRUE(connection) << connection.error().single_line();
    exec(*connection, "INSERT INTO state_schema_migrations(migration_id, applied_at) VALUES ('x', 0)");
    EXPECT_EQ(mode_of(project.root() / ".tavrin"), kFolder);
    for (const char* suffix : {"", "-wal", "-shm"}) {
      ASSERT_TRUE(std::filesystem::exists(project.db().string() + suffix)) << suffix;
      EXPECT_EQ(mode_of(project.db().string() + suffix), kFile) << suffix;
    }
  }
  {
    // Left loose by an older version: tightened on the next open.
    TempProject project;
    const perms kLoose = perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
    std::filesystem::permissions(project.root() / ".tavrin", kLoose | perms::owner_exec | perms::group_exec |
                                                                 perms::others_exec);
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::ofstream(project.db().string() + suffix).flush();
      std::filesystem::permissions(project.db().string() + suffix, kLoose);
    }
    ASSERT_TRUE(open_state_db_file(project.root()));
    EXPECT_EQ(mode_of(project.root() / ".tavrin"), kFolder);
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(mode_of(project.db().string() + suffix), kFile) << suffix;
  }
}

TEST(StateDb, EveryConnectionHasForeignKeysWalAndBusyTimeout) {
  TempProject project;
  ASSERT_TRUE(open_and_init_state_db(project.root()));
  // A later open of an initialised path in the same process skips the
  // schema work but still configures its connection.
  auto second = open_and_init_state_db(project.root(), std::chrono::milliseconds(250));
  ASSERT_TRUE(second);
  EXPECT_EQ(count(*second, "PRAGMA foreign_keys"), 1);
  EXPECT_EQ(count(*second, "PRAGMA busy_timeout"), 30000);
  auto mode = second->prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode);
  ASSERT_TRUE(mode->step().value());
  EXPECT_EQ(mode->column_text(0).value(), "wal");
}

TEST(StateDb, SecondOpenInProcessSkipsSchemaButRunsMigration) {
  TempProject project;
  {
    auto first = open_and_init_state_db(project.root());
    ASSERT_TRUE(first);
    exec(*first, "DROP TABLE layout_states; DELETE FROM state_schema_migrations;");
  }
  auto second = open_and_init_state_db(project.root());
  ASSERT_TRUE(second);
  EXPECT_EQ(count(*second, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'layout_states'"), 0);
  EXPECT_EQ(count(*second, "SELECT COUNT(*) FROM state_schema_migrations"), 1);
}

// A file written by an older version: state_events without the version
// column, older shapes of several tables, and a retired fact variant.
TEST(StateDb, OldShapeFileMigrates) {
  TempProject project;
  {
    auto raw = Connection::open(project.db());
    ASSERT_TRUE(raw);
    exec(*raw, R"sql(
CREATE TABLE state_events (id INTEGER PRIMARY KEY AUTOINCREMENT, event_id TEXT NOT NULL UNIQUE,
  document_hash TEXT NOT NULL, domain TEXT NOT NULL, fact_type TEXT NOT NULL, payload_json TEXT NOT NULL,
  timestamp INTEGER NOT NULL);
CREATE TABLE dispatch_attempts (id INTEGER PRIMARY KEY AUTOINCREMENT, document_id TEXT NOT NULL,
  generation INTEGER NOT NULL, command_kind TEXT NOT NULL, accepted_stage TEXT, failed_stage TEXT,
  diagnostic_payload TEXT, timestamp INTEGER NOT NULL);
CREATE TABLE crash_recovery_markers (id INTEGER PRIMARY KEY AUTOINCREMENT, marker_kind TEXT NOT NULL,
  document_id TEXT, generation INTEGER, status TEXT NOT NULL, diagnostic_payload TEXT, timestamp INTEGER NOT NULL);
CREATE TABLE state_schema_migrations (migration_id TEXT PRIMARY KEY, applied_at INTEGER NOT NULL);
INSERT INTO state_schema_migrations VALUES ('backfill_state_event_document_version_v1', 1);
INSERT INTO state_events (event_id, document_hash, domain, fact_type, payload_json, timestamp) VALUES
  ('a1', 'A', 'closeout', 'write_applied', '{}', 1),
  ('b1', 'B', 'closeout', 'write_applied', '{}', 1),
  ('a2', 'A', 'closeout', 'write_applied', '{}', 1),
  ('p1', 'A', 'closeout', 'pending_response_captured', '{}', 1),
  ('a3', 'A', 'closeout', 'commit_observed', '{}', 1);
)sql");
  }
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection) << connection.error().single_line();
  auto rows = select_state_event_rows(*connection, std::nullopt);
  ASSERT_TRUE(rows);
  std::vector<std::pair<std::string, std::uint64_t>> versions;
  for (const auto& row : *rows) versions.emplace_back(row.event_id, row.document_version);
  // The versions are numbered before the retired variant is deleted, so
  // its number stays used.
  std::vector<std::pair<std::string, std::uint64_t>> expected = {{"a1", 1}, {"b1", 1}, {"a2", 2}, {"a3", 4}};
  EXPECT_EQ(versions, expected);
  EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM pragma_table_info('dispatch_attempts') WHERE name IN "
                               "('result_status', 'proof_scope', 'dispatch_start_proven')"),
            3);
  EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM pragma_table_info('crash_recovery_markers') WHERE name = "
                               "'dedupe_key'"),
            1);
  EXPECT_EQ(count(*connection,
                  "SELECT COUNT(*) FROM state_schema_migrations WHERE migration_id = "
                  "'backfill_state_event_document_version_v1'"),
            0);
  EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM sqlite_master WHERE name = "
                               "'state_events_document_hash_document_version'"),
            1);
}

TEST(StateDb, ConvergenceContinuesAfterExistingVersions) {
  TempProject project;
  {
    auto connection = open_and_init_state_db(project.root());
    ASSERT_TRUE(connection);
    exec(*connection, R"sql(
INSERT INTO state_events (event_id, document_hash, domain, fact_type, payload_json, timestamp, document_version)
VALUES ('v1', 'D', 'closeout', 'write_applied', '{}', 1, 1), ('v2', 'D', 'closeout', 'write_applied', '{}', 1, 2),
       ('v3', 'D', 'closeout', 'write_applied', '{}', 1, 3), ('v4', 'D', 'closeout', 'write_applied', '{}', 1, 4),
       ('u1', 'D', 'closeout', 'write_applied', '{}', 1, 0), ('u2', 'D', 'closeout', 'write_applied', '{}', 1, 0);
)sql");
  }
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection);
  EXPECT_EQ(count(*connection, "SELECT document_version FROM state_events WHERE event_id = 'u1'"), 5);
  EXPECT_EQ(count(*connection, "SELECT document_version FROM state_events WHERE event_id = 'u2'"), 6);
}

void insert_events(Connection& connection, const std::string& fact_type, const std::string& document, int n,
                   const std::string& payload = "{}") {
  exec(connection, "BEGIN");
  auto statement = connection.prepare(
      "INSERT INTO state_events (event_id, document_hash, domain, fact_type, payload_json, timestamp, "
      "document_version) VALUES (lower(hex(randomblob(16))), ?1, 'x', ?2, ?3, 1, 1)");
  ASSERT_TRUE(statement);
  for (int i = 0; i < n; ++i) {
    ASSERT_TRUE(statement->bind_text(1, document));
    ASSERT_TRUE(statement->bind_text(2, fact_type));
    ASSERT_TRUE(statement->bind_text(3, payload));
    ASSERT_TRUE(statement->execute());
    statement->reset();
  }
  exec(connection, "COMMIT");
}

std::int64_t count_type(Connection& connection, const std::string& fact_type, const std::string& document = "") {
  auto statement = connection.prepare(
      "SELECT COUNT(*) FROM state_events WHERE fact_type = ?1 AND (?2 = '' OR document_hash = ?2)");
  EXPECT_TRUE(statement);
  EXPECT_TRUE(statement->bind_text(1, fact_type));
  EXPECT_TRUE(statement->bind_text(2, document));
  EXPECT_TRUE(statement->step().value_or(false));
  return statement->column_int64(0).value_or(-1);
}

TEST(StateDbRetention, AuthorityObservationsKeepTheNewest5000) {
  TempProject project;
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection);
  insert_events(*connection, "document_authority_observed", "A", 5000);
  EXPECT_TRUE(run_state_db_retention(*connection).empty());
  EXPECT_EQ(count_type(*connection, "document_authority_observed"), 5000);
  std::int64_t oldest = count(*connection, "SELECT MIN(id) FROM state_events");
  insert_events(*connection, "document_authority_observed", "B", 1);
  EXPECT_TRUE(run_state_db_retention(*connection).empty());
  EXPECT_EQ(count_type(*connection, "document_authority_observed"), 5000);
  EXPECT_GT(count(*connection, "SELECT MIN(id) FROM state_events"), oldest);
}

TEST(StateDbRetention, SupersededCheckpointsKeepTheNewestPerDocumentAcrossBatches) {
  TempProject project;
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection);
  // More than one batch of 2000 for one document.
  insert_events(*connection, "turn_intent_checkpointed", "A", 4500);
  insert_events(*connection, "turn_intent_checkpointed", "B", 2);
  insert_events(*connection, "response_captured", "A", 3);
  insert_events(*connection, "response_captured", "B", 4);
  EXPECT_TRUE(run_state_db_retention(*connection).empty());
  EXPECT_EQ(count_type(*connection, "turn_intent_checkpointed", "A"), 2);
  EXPECT_EQ(count_type(*connection, "turn_intent_checkpointed", "B"), 2);
  EXPECT_EQ(count_type(*connection, "response_captured", "A"), 3);
  EXPECT_EQ(count_type(*connection, "response_captured", "B"), 3);
  // The survivors are the newest.
  EXPECT_EQ(count(*connection,
                  "SELECT COUNT(*) FROM state_events WHERE fact_type = 'turn_intent_checkpointed' AND "
                  "document_hash = 'A' AND id >= (SELECT MAX(id) - 1 FROM state_events WHERE document_hash = 'A' "
                  "AND fact_type = 'turn_intent_checkpointed')"),
            2);
}

TEST(StateDbRetention, CommitCandidatesKeepHighestRevisionPerHash) {
  TempProject project;
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection);
  const std::string type = "visible_write_commit_candidate_observed";
  insert_events(*connection, type, "A", 1, R"({"fact":{"commit_candidate_hash":"h1","model_revision":3}})");
  insert_events(*connection, type, "A", 1, R"({"fact":{"commit_candidate_hash":"h1","model_revision":3}})");
  insert_events(*connection, type, "A", 1, R"({"fact":{"commit_candidate_hash":"h2","model_revision":1}})");
  insert_events(*connection, type, "A", 1, R"({"fact":{"commit_candidate_hash":"h2","model_revision":0}})");
  EXPECT_TRUE(run_state_db_retention(*connection).empty());
  EXPECT_EQ(count_type(*connection, type), 2);
  EXPECT_EQ(count(*connection,
                  "SELECT COUNT(*) FROM state_events WHERE json_extract(payload_json, '$.fact.model_revision') = 0"),
            0);
  EXPECT_EQ(count(*connection, "SELECT MIN(id) FROM state_events WHERE "
                               "json_extract(payload_json, '$.fact.commit_candidate_hash') = 'h1'"),
            2);
}

TEST(StateDbRetention, ConvergedWriteIntentsGoButUserDecisionsStay) {
  TempProject project;
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection);
  insert_events(*connection, "document_write_deferred", "A", 1,
                R"({"fact":{"reason":"editor_busy","intent_id":"i1","target_hash":"t1"}})");
  insert_events(*connection, "document_write_deferred", "A", 1,
                R"({"fact":{"reason":"pending_user_decision_external_disk_vs_editor","intent_id":"i2","target_hash":"t2"}})");
  insert_events(*connection, "document_write_converged", "A", 1, R"({"fact":{"intent_id":"i2","target_hash":"t2"}})");
  insert_events(*connection, "document_write_converged", "A", 1, R"({"fact":{"intent_id":"i1","target_hash":"t1"}})");
  insert_events(*connection, "document_write_deferred", "A", 1,
                R"({"fact":{"reason":"editor_busy","intent_id":"i3","target_hash":"t3"}})");
  EXPECT_TRUE(run_state_db_retention(*connection).empty());
  EXPECT_EQ(count_type(*connection, "document_write_deferred"), 2);
  EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM state_events WHERE json_extract(payload_json, "
                               "'$.fact.intent_id') = 'i1' AND fact_type = 'document_write_deferred'"),
            0);
}

TEST(StateDbRetention, CrashMarkersKeepTheNewest20000) {
  TempProject project;
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection);
  exec(*connection, R"sql(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20002)
INSERT INTO crash_recovery_markers (marker_kind, status, timestamp) SELECT 'k', 's', i FROM n;
)sql");
  EXPECT_TRUE(run_state_db_retention(*connection).empty());
  EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM crash_recovery_markers"), 20000);
  EXPECT_EQ(count(*connection, "SELECT MIN(timestamp) FROM crash_recovery_markers"), 3);
}

TEST(StateDbRetention, FailingStepWarnsAndOthersStillRun) {
  TempProject project;
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection);
  insert_events(*connection, "response_captured", "A", 5);
  insert_events(*connection, "document_write_deferred", "A", 1, "not json");
  insert_events(*connection, "document_write_converged", "A", 1, "not json");
  auto warnings = run_state_db_retention(*connection);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("[tavrin] warning: failed to prune document_write_deferred events: failed to prune "
                              "converged document write intents: ",
                              0),
            0u)
      << warnings[0];
  EXPECT_EQ(count_type(*connection, "response_captured"), 3);
}

TEST(StateDbRetention, OpenThrottlesRetentionPerFile) {
  TempProject project;
  {
    auto connection = open_and_init_state_db(project.root());
    ASSERT_TRUE(connection);
    insert_events(*connection, "response_captured", "A", 5);
  }
  {
    auto connection = open_and_init_state_db(project.root());
    ASSERT_TRUE(connection);
    EXPECT_EQ(count_type(*connection, "response_captured"), 5);
  }
  reset_state_db_process_state_for_tests();
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection);
  EXPECT_EQ(count_type(*connection, "response_captured"), 3);
}

TEST(StateDb, CorruptFileIsReportedAndLeftUntouched) {
  TempProject project;
  std::string garbage(8192, 'x');
  ASSERT_TRUE(write_state_file_atomically(project.db(), garbage));
  auto connection = open_and_init_state_db(project.root());
  ASSERT_FALSE(connection);
  const Error& error = connection.error();
  EXPECT_EQ(error.message(), "authoritative state db " + project.db().string() +
                                 " is unavailable; refusing automatic replacement");
  std::string text = error.single_line();
  EXPECT_NE(text.find("state db is corrupt: " + project.db().string()), std::string::npos) << text;
  EXPECT_NE(text.find("file is not a database"), std::string::npos) << text;
  EXPECT_NE(text.find("mv '" + project.db().string() + "' '" + project.db().string() + ".corrupt-'$(date +%s)"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("pkill"), std::string::npos) << text;
  EXPECT_EQ(read_file(project.db()).value(), garbage);
}

TEST(StateDb, CorruptionAdviceNamesRecordedPidsAndQuotesPaths) {
  std::string advice = corrupt_state_db_advice("/tmp/it's here/state.db", {4242, 77});
  EXPECT_NE(advice.find("kill 4242 77"), std::string::npos) << advice;
  EXPECT_NE(advice.find("mv '/tmp/it'\\''s here/state.db' '/tmp/it'\\''s here/state.db.corrupt-'$(date +%s)"),
            std::string::npos)
      << advice;
}

TEST(StateDb, HeldWriteLockLongerThanTimeoutFailsTheFirstOpen) {
  TempProject project;
  auto holder = Connection::open(project.db());
  ASSERT_TRUE(holder);
  exec(*holder, "PRAGMA journal_mode = WAL; CREATE TABLE held (x); BEGIN EXCLUSIVE; INSERT INTO held VALUES (1);");
  auto connection = open_and_init_state_db(project.root(), std::chrono::milliseconds(100));
  ASSERT_FALSE(connection);
  EXPECT_NE(connection.error().single_line().find("database is locked"), std::string::npos)
      << connection.error().single_line();
  EXPECT_NE(connection.error().message().find("refusing automatic replacement"), std::string::npos);
  exec(*holder, "COMMIT");
  EXPECT_TRUE(open_and_init_state_db(project.root(), std::chrono::milliseconds(100)));
}

TEST(StateDb, VacuumRunsOnlyWhenAQuarterIsFree) {
  TempProject project;
  EXPECT_EQ(vacuum_state_db_if_fragmented(project.root()).value(), 0u);
  EXPECT_FALSE(std::filesystem::exists(project.db()));
  {
    auto connection = open_and_init_state_db(project.root());
    ASSERT_TRUE(connection);
    insert_events(*connection, "write_applied", "A", 2000, std::string(2000, 'p'));
    exec(*connection, "PRAGMA wal_checkpoint(TRUNCATE);");
  }
  EXPECT_EQ(vacuum_state_db_if_fragmented(project.root()).value(), 0u);
  {
    auto connection = open_and_init_state_db(project.root());
    ASSERT_TRUE(connection);
    exec(*connection, "DELETE FROM state_events; PRAGMA wal_checkpoint(TRUNCATE);");
  }
  EXPECT_GT(vacuum_state_db_if_fragmented(project.root()).value(), 0u);
}

}  // namespace
}  // namespace tavrin::sqlite
