#include "tavrin-sqlite/state_events.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "tavrin-sqlite/test_support.hpp"
#include "tavrin-supervisor/state_fold.hpp"
#include "tavrin-supervisor/state_fold_test_scenario.hpp"

namespace tavrin::sqlite {
namespace {

using testing::count;
using testing::exec;
using testing::TempProject;

supervisor::StateEvent event(std::string event_id, supervisor::StateFactKind fact) {
  return {std::move(event_id), std::nullopt, supervisor::StateFact{std::move(fact)}};
}

TEST(StateEvents, AppendStoresOneRowPerEventIdWithPerDocumentVersions) {
  TempProject project;
  const supervisor::WriteApplied applied{.document_hash = "A", .cycle_id = "c"};
  ASSERT_TRUE(append_document_state_event(project.root(), event("e1", applied)));
  ASSERT_TRUE(append_document_state_event(project.root(), event("e1", applied)));
  ASSERT_TRUE(append_document_state_event(project.root(),
                                          event("e2", supervisor::EditorPatchQueued{.document_hash = "B"})));
  ASSERT_TRUE(append_document_state_event(project.root(),
                                          event("e3", supervisor::DocumentWriteDeferred{.document_hash = "A"})));
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection);
  auto rows = select_state_event_rows(*connection, std::nullopt);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 3u);
  struct Expect {
    const char* event_id;
    const char* document;
    std::uint64_t version;
    const char* domain;
  };
  const Expect expected[] = {{"e1", "A", 1, "closeout"}, {"e2", "B", 1, "transport"}, {"e3", "A", 2, "document"}};
  for (std::size_t i = 0; i < rows->size(); ++i) {
    EXPECT_EQ((*rows)[i].event_id, expected[i].event_id);
    EXPECT_EQ((*rows)[i].document_hash, expected[i].document);
    EXPECT_EQ((*rows)[i].document_version, expected[i].version);
    EXPECT_EQ((*rows)[i].domain, expected[i].domain);
  }
  EXPECT_EQ((*rows)[0].payload_json,
            R"({"event_id":"e1","fact":{"type":"write_applied","document_hash":"A","cycle_id":"c"}})");
  EXPECT_EQ((*rows)[0].fact_type, "write_applied");
  EXPECT_GT((*rows)[0].timestamp, 0u);
}

TEST(StateEvents, InsertReportsWhetherARowWasAdded) {
  TempProject project;
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection);
  EXPECT_TRUE(insert_state_event_row(*connection, "x", "A", "closeout", "write_applied", "{}").value());
  EXPECT_FALSE(insert_state_event_row(*connection, "x", "A", "closeout", "write_applied", "{}").value());
}

TEST(StateEvents, AppendRefusesTextThatIsNotUtf8) {
  TempProject project;
  auto invalid = append_document_state_event(
      project.root(), event(std::string("e\xff", 2), supervisor::WriteApplied{.document_hash = "A", .cycle_id = "c"}));
  ASSERT_FALSE(invalid);
  EXPECT_EQ(invalid.error().message(), "serialize document state event");
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection);
  EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM state_events"), 0);
}

TEST(StateEvents, DecodeRefusesNegativeStoredValuesInColumnOrder) {
  struct Case {
    const char* columns;
    const char* label;
  };
  const Case cases[] = {
      {"-1 AS id, 1 AS document_version, -1 AS timestamp", "state event sequence"},
      {"1 AS id, -1 AS document_version, 1 AS timestamp", "state event document version"},
      {"1 AS id, 1 AS document_version, -1 AS timestamp", "state event timestamp"},
  };
  TempProject project;
  auto connection = Connection::open(project.db());
  ASSERT_TRUE(connection);
  for (const auto& c : cases) {
    auto statement = connection->prepare(fmt::format(
        "SELECT {}, 'e' AS event_id, 'h' AS document_hash, 'd' AS domain, 'f' AS fact_type, '{{}}' AS payload_json",
        c.columns));
    ASSERT_TRUE(statement);
    ASSERT_TRUE(statement->step().value());
    auto row = decode_state_event_row(*statement);
    ASSERT_FALSE(row);
    EXPECT_NE(row.error().single_line().find(fmt::format("{} is negative in sqlite state", c.label)),
              std::string::npos)
        << row.error().single_line();
  }
}

TEST(StateEvents, CycleEventsLeaveOutAuthorityObservations) {
  TempProject project;
  ASSERT_TRUE(append_document_state_event(project.root(), event("a", supervisor::WriteApplied{.document_hash = "A"})));
  ASSERT_TRUE(append_document_state_event(project.root(),
                                          event("b", supervisor::DocumentAuthorityObserved{.document_hash = "A"})));
  ASSERT_TRUE(append_document_state_event(project.root(), event("c", supervisor::CommitObserved{.document_hash = "A"})));
  ASSERT_TRUE(append_document_state_event(project.root(), event("d", supervisor::CommitObserved{.document_hash = "B"})));
  auto rows = load_document_cycle_events_from_db(project.root(), "A");
  ASSERT_TRUE(rows && *rows);
  ASSERT_EQ((*rows)->size(), 2u);
  EXPECT_EQ((**rows)[0].event_id, "a");
  EXPECT_EQ((**rows)[1].event_id, "c");
}

TEST(StateEvents, LoadWithoutDatabaseGivesNoneAndCreatesNothing) {
  TempProject project;
  auto rows = load_document_cycle_events_from_db(project.root(), "A");
  ASSERT_TRUE(rows);
  EXPECT_FALSE(*rows);
  EXPECT_FALSE(std::filesystem::exists(project.db()));
}

// Several processes append to one document at once: every event lands, the
// document's versions are 1..n in id order, and no busy error reaches them.
// With `create_first` false the processes also race to create the file
// and apply the schema.
void append_from_several_processes(bool create_first) {
  TempProject project;
  if (create_first) {
    ASSERT_TRUE(open_and_init_state_db(project.root()));
  }
  constexpr int kProcesses = 6;
  constexpr int kEventsEach = 120;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 0;
      for (int i = 0; i < kEventsEach; ++i) {
        auto appended = append_document_state_event(
            project.root(), event(fmt::format("p{}-e{}", p, i),
                                  supervisor::WriteApplied{.document_hash = "shared-document", .cycle_id = "c"}));
        if (!appended) {
          std::fprintf(stderr, "append failed: %s\n", appended.error().single_line().c_str());
          status = 1;
          break;
        }
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto connection = open_and_init_state_db(project.root());
  ASSERT_TRUE(connection);
  auto rows = select_state_event_rows(*connection, std::string("shared-document"));
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), static_cast<std::size_t>(kProcesses * kEventsEach));
  for (std::size_t i = 0; i < rows->size(); ++i) EXPECT_EQ((*rows)[i].document_version, i + 1);
}

TEST(StateEvents, ConcurrentProcessesAppendWithoutLossOrSharedVersions) { append_from_several_processes(true); }

TEST(StateEvents, ConcurrentProcessesCreatingTheDatabaseAppendWithoutLoss) { append_from_several_processes(false); }

const supervisor::WriteApplied kWrite{.document_hash = "D", .cycle_id = "c"};

class WatermarkRetention : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_and_init_state_db(project_.root());
    ASSERT_TRUE(opened);
    connection_.emplace(std::move(*opened));
    // Eight reports of one write, each superseding the one before.
    for (int i = 0; i < 8; ++i) {
      ASSERT_TRUE(insert_state_event(*connection_, event(fmt::format("e{}", i), kWrite), "serialize"));
    }
    ASSERT_TRUE(insert_state_event(
        *connection_, event("other", supervisor::WriteApplied{.document_hash = "E", .cycle_id = "c"}), "serialize"));
  }
  void ack(const std::string& key, std::int64_t version) {
    auto statement = connection_->prepare(
        "INSERT INTO state_event_peer_acks (document_hash, peer_key, registration_pid, editor_id, acked_version, "
        "acknowledged_at_secs) VALUES ('D', ?1, 1, 'ed', ?2, 1)");
    ASSERT_TRUE(statement);
    ASSERT_TRUE(statement->bind_text(1, key));
    ASSERT_TRUE(statement->bind_int64(2, version));
    ASSERT_TRUE(statement->execute());
  }
  std::int64_t events_of_d() { return count(*connection_, "SELECT COUNT(*) FROM state_events WHERE document_hash = 'D'"); }
  std::int64_t acks() { return count(*connection_, "SELECT COUNT(*) FROM state_event_peer_acks"); }

  TempProject project_;
  std::optional<Connection> connection_;
};

TEST_F(WatermarkRetention, DeletesSupersededEventsBelowTheSlowestLivePeer) {
  ack("pid:1:editor:a", 12);
  ack("pid:2:editor:b", 5);
  ack("pid:3:editor:c", 1);
  auto report = run_state_event_watermark_retention(*connection_, "D", {{1, "a"}, {2, "b"}, {2, "b"}});
  ASSERT_TRUE(report) << report.error().single_line();
  EXPECT_EQ(report->minimum_acked_version, std::optional<std::uint64_t>(5));
  EXPECT_EQ(report->live_peers, 2u);
  EXPECT_EQ(report->evicted_peers, 1u);
  EXPECT_EQ(report->deleted_events, 4u);
  EXPECT_EQ(count(*connection_, "SELECT MIN(document_version) FROM state_events WHERE document_hash = 'D'"), 5);
  EXPECT_EQ(count(*connection_, "SELECT COUNT(*) FROM state_events WHERE document_hash = 'E'"), 1);
}

TEST_F(WatermarkRetention, LivePeerWithoutAckKeepsEverything) {
  ack("pid:1:editor:a", 7);
  ack("PID:9:editor:z", 7);
  auto report = run_state_event_watermark_retention(*connection_, "D", {{1, "a"}, {9, "z"}});
  ASSERT_TRUE(report);
  EXPECT_EQ(report->minimum_acked_version, std::optional<std::uint64_t>(0));
  EXPECT_EQ(report->evicted_peers, 1u);
  EXPECT_EQ(report->deleted_events, 0u);
  EXPECT_EQ(events_of_d(), 8);
}

TEST_F(WatermarkRetention, NoLivePeersForgetsAllAcksAndKeepsEvents) {
  ack("pid:1:editor:a", 7);
  auto report = run_state_event_watermark_retention(*connection_, "D", {});
  ASSERT_TRUE(report);
  EXPECT_FALSE(report->minimum_acked_version);
  EXPECT_EQ(report->live_peers, 0u);
  EXPECT_EQ(acks(), 0);
  EXPECT_EQ(events_of_d(), 8);
}

TEST_F(WatermarkRetention, RefusesEmptyHashAndRollsBackOnBadRow) {
  auto empty = run_state_event_watermark_retention(*connection_, "", {});
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().message(), "state-event watermark retention requires a document hash");
  ack("pid:0:editor:stale", 1);
  ack("pid:1:editor:a", -1);
  auto bad = run_state_event_watermark_retention(*connection_, "D", {{1, "a"}});
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().single_line().find("state-event peer ack is negative in sqlite state"), std::string::npos);
  EXPECT_EQ(acks(), 2);
  EXPECT_TRUE(connection_->is_autocommit());
}

// What every reader folds from the stored rows: all of them, and all but
// the authority observations.
std::pair<std::optional<supervisor::DocumentStateProjection>, std::optional<supervisor::DocumentStateProjection>>
refold(Connection& connection, const std::string& document) {
  auto rows = select_state_event_rows(connection, document);
  EXPECT_TRUE(rows);
  std::vector<supervisor::StateEvent> all, without_authority;
  for (const auto& row : *rows) {
    auto read = supervisor::read_state_event(row.payload_json);
    EXPECT_TRUE(read) << row.event_id;
    all.push_back(*read);
    if (row.fact_type != "document_authority_observed") without_authority.push_back(*read);
  }
  return {supervisor::project_document_events(all, document),
          supervisor::project_document_events(without_authority, document)};
}

TEST_F(WatermarkRetention, RefoldAfterRetentionEqualsTheRefoldBefore) {
  ASSERT_TRUE(connection_->execute_batch("DELETE FROM state_events"));
  for (const auto& e : supervisor::testing::every_section_events("D"))
    ASSERT_TRUE(insert_state_event(*connection_, e, "serialize"));
  // Authority observations supersede each other too.
  for (std::uint64_t epoch : {1, 2})
    ASSERT_TRUE(insert_state_event(
        *connection_,
        event(fmt::format("authority-{}", epoch),
              supervisor::DocumentAuthorityObserved{.document_hash = "D", .authority_epoch = epoch}),
        "serialize"));
  const auto before = refold(*connection_, "D");
  ASSERT_TRUE(before.first && before.second);
  ASSERT_NE(*before.first, *before.second);
  const std::int64_t stored = events_of_d();

  ack("pid:1:editor:a", stored + 1);
  auto report = run_state_event_watermark_retention(*connection_, "D", {{1, "a"}});
  ASSERT_TRUE(report) << report.error().single_line();
  // The superseded baseline, turn-intent checkpoint and authority go.
  EXPECT_EQ(report->deleted_events, 3u);
  EXPECT_EQ(events_of_d(), stored - 3);
  EXPECT_EQ(refold(*connection_, "D"), before);
}

}  // namespace
}  // namespace tavrin::sqlite
