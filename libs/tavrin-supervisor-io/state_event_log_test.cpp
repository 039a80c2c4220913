#include "tavrin-supervisor-io/state_event_log.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <fstream>
#include <set>

#include "tavrin-document-io/document_paths.hpp"
#include "tavrin-sqlite/test_support.hpp"
#include "tavrin-supervisor-io/startup_miss.hpp"
#include "tavrin-supervisor/supervisor_record_epoch.hpp"

namespace fs = std::filesystem;

namespace tavrin::supervisor {
namespace {

using sqlite::testing::TempProject;

StateEvent event(std::string id, StateFactKind fact) { return {std::move(id), std::nullopt, StateFact{std::move(fact)}}; }

const WriteApplied kWrite{.document_hash = "D", .cycle_id = "c"};

std::vector<sqlite::StateEventRow> stored_rows(const fs::path& root, const std::string& document) {
  auto connection = sqlite::open_and_init_state_db(root);
  EXPECT_TRUE(connection);
  auto rows = sqlite::select_state_event_rows(*connection, document);
  EXPECT_TRUE(rows);
  return rows ? *rows : std::vector<sqlite::StateEventRow>{};
}

void insert_raw(const fs::path& root, const std::string& id, const std::string& document, const std::string& payload) {
  auto connection = sqlite::open_and_init_state_db(root);
  ASSERT_TRUE(connection);
  ASSERT_TRUE(sqlite::insert_state_event_row(*connection, id, document, "closeout", "write_applied", payload));
}

TEST(StateEventLog, AppendersStoreAnEventIdOnceUnderItsKindsDomain) {
  TempProject project;
  auto first = append_state_backbone_event(project.root(), event("e", kWrite));
  ASSERT_TRUE(first);
  EXPECT_TRUE(*first);
  EXPECT_FALSE(*append_supervisor_state_event(project.root(), event("e", kWrite)));
  ASSERT_TRUE(append_supervisor_state_event(
      project.root(), event("m", StartupMissCleared{.document_hash = "D", .pane_id = "%1"})));
  auto rows = stored_rows(project.root(), "D");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].domain, "supervisor");
  EXPECT_EQ(rows[1].document_version, 2u);
  EXPECT_EQ(rows[0].payload_json.find("causation_id"), std::string::npos);
}

TEST(StateEventLog, OneUnreadableRowFailsTheLoadNamingItsEvent) {
  TempProject project;
  ASSERT_TRUE(append_state_backbone_event(project.root(), event("good", kWrite)));
  // A fact kind from a newer executable, then a row that is not JSON at all.
  const std::vector<std::string> payloads{R"({"event_id":"x","fact":{"type":"from_the_future","document_hash":"D"}})",
                                          "not json"};
  for (const std::string& payload : payloads) {
    insert_raw(project.root(), "bad:" + std::to_string(payload.size()), "D", payload);
    auto loaded = load_supervisor_state_events(project.root(), "D");
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message(),
              "parse supervisor state event bad:" + std::to_string(payload.size()) + " from state.db");
    auto projection = load_document_state_projection_from_db(project.root(), "D");
    ASSERT_FALSE(projection);
    EXPECT_EQ(projection.error().message(), "parse state event bad:" + std::to_string(payload.size()));
    auto connection = sqlite::open_and_init_state_db(project.root());
    ASSERT_TRUE(connection->execute_batch("DELETE FROM state_events WHERE event_id LIKE 'bad:%'"));
  }
}

TEST(StateEventLog, ProjectionFromTheDatabaseLeavesAuthorityOut) {
  TempProject project;
  fs::remove_all(project.root() / ".tavrin");
  fs::create_directories(project.root() / ".tavrin");
  auto none = load_document_state_projection_from_db(project.root(), "D");
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  EXPECT_FALSE(fs::exists(sqlite::state_db_path(project.root())));

  ASSERT_TRUE(append_state_backbone_event(project.root(), event("w", kWrite)));
  ASSERT_TRUE(append_state_backbone_event(
      project.root(), event("a", DocumentAuthorityObserved{.document_hash = "D", .authority_epoch = 3})));
  auto projection = load_document_state_projection_from_db(project.root(), "D");
  ASSERT_TRUE(projection && *projection);
  EXPECT_EQ((*projection)->closeout.cycle_id, "c");
  EXPECT_FALSE((*projection)->document.latest_authority);
}

TEST(StateEventLog, CacheScopeServesOneListUntilASupervisorAppend) {
  TempProject project;
  ASSERT_TRUE(append_state_backbone_event(project.root(), event("a", kWrite)));
  auto outside_1 = load_supervisor_state_cached(project.root(), "D");
  auto outside_2 = load_supervisor_state_cached(project.root(), "D");
  ASSERT_TRUE(outside_1 && outside_2);
  EXPECT_NE(outside_1->get(), outside_2->get());

  SupervisorStateCacheScope outer;
  auto first = load_supervisor_state_cached(project.root(), "D");
  ASSERT_TRUE(first);
  // Rows from other writers stay unseen inside the scope.
  ASSERT_TRUE(append_state_backbone_event(project.root(), event("b", kWrite)));
  {
    SupervisorStateCacheScope inner;
    auto again = load_supervisor_state_cached(project.root(), "D");
    EXPECT_EQ(again->get(), first->get());
  }
  EXPECT_EQ((*load_supervisor_state_cached(project.root(), "D"))->size(), 1u);
  ASSERT_TRUE(append_supervisor_state_event(project.root(), event("c", kWrite)));
  EXPECT_EQ((*load_supervisor_state_cached(project.root(), "D"))->size(), 3u);
}

StartupMissRecorded miss_record(std::string hash, std::string origin = "fresh_start") {
  return StartupMissRecorded{.document_hash = std::move(hash), .file = "doc.md", .pane_id = "P", .session_id = "S",
                             .harness = "h", .timestamp = 77, .origin = std::move(origin)};
}

class StartupMissTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = project_.root() / "doc.md";
    std::ofstream(doc_) << "text\n";
    hash_ = *document::document_hash_for_path(doc_);
  }
  void append(const std::string& id, StateFactKind fact) {
    ASSERT_TRUE(append_state_backbone_event(project_.root(), event(id, std::move(fact))));
  }

  TempProject project_;
  fs::path doc_;
  std::string hash_;
};

TEST_F(StartupMissTest, ClearingAfterFourEventsWritesEpochFiveAndTheRecordIsGone) {
  append("1", WriteApplied{.document_hash = hash_, .cycle_id = "c"});
  append("2", SessionCheckPassed{.document_hash = hash_, .cycle_id = "c"});
  append("3", BaselineSaved{.document_hash = hash_, .cycle_id = "c"});
  append("4", miss_record(hash_));
  auto loaded = load_startup_miss(doc_);
  ASSERT_TRUE(loaded) << loaded.error().single_line();
  ASSERT_TRUE(*loaded);
  EXPECT_EQ((*loaded)->origin, StartupMissOrigin::kFreshStart);

  ASSERT_TRUE(clear_startup_miss(doc_));
  auto rows = stored_rows(project_.root(), hash_);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows.back().event_id, "startup-miss-cleared:" + hash_ + ":epoch-5");
  auto cleared = read_state_event(rows.back().payload_json);
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->fact, StateFact{(StartupMissCleared{.document_hash = hash_, .pane_id = "P", .session_id = "S",
                                                         .timestamp = 77})});
  EXPECT_FALSE(*load_startup_miss(doc_));
  // Nothing left to clear: nothing written.
  ASSERT_TRUE(clear_startup_miss(doc_));
  EXPECT_EQ(stored_rows(project_.root(), hash_).size(), 5u);
}

TEST_F(StartupMissTest, MissingDocumentsAndDocumentsWithoutARecordReadAsNone) {
  EXPECT_FALSE(*load_startup_miss(project_.root() / "absent.md"));
  ASSERT_TRUE(clear_startup_miss(project_.root() / "absent.md"));
  EXPECT_FALSE(*load_startup_miss(doc_));
  append("1", WriteApplied{.document_hash = hash_, .cycle_id = "c"});
  EXPECT_FALSE(*load_startup_miss(doc_));
  ASSERT_TRUE(clear_startup_miss(doc_));
  EXPECT_EQ(stored_rows(project_.root(), hash_).size(), 1u);
}

TEST_F(StartupMissTest, UnknownOriginFailsTheLoadButCanBeCleared) {
  append("r", miss_record(hash_, "later_version"));
  auto loaded = load_startup_miss(doc_);
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().message(), "unknown startup-miss origin in state.db: later_version");
  ASSERT_TRUE(clear_startup_miss(doc_));
  EXPECT_FALSE(*load_startup_miss(doc_));
}

// After old events are pruned the count of events falls below epochs
// already used: the next id must not land on one of them.
TEST_F(StartupMissTest, ClearingStepsPastEpochsAlreadyRecorded) {
  append(supervisor_record_event_id(kStartupMissClearedPrefix, hash_, 7),
         StartupMissCleared{.document_hash = hash_, .pane_id = "old"});
  append("r", miss_record(hash_));
  ASSERT_TRUE(clear_startup_miss(doc_));
  EXPECT_EQ(stored_rows(project_.root(), hash_).back().event_id,
            supervisor_record_event_id(kStartupMissClearedPrefix, hash_, 8));
  EXPECT_FALSE(*load_startup_miss(doc_));
}

TEST_F(StartupMissTest, ATakenIdHoldingAnotherFactIsSteppedPastNeverReportedAsStored) {
  StateFact fact{StartupMissCleared{.document_hash = hash_, .pane_id = "new"}};
  // A stale view of the log: one event, so epoch 2, which another record
  // holds already.
  std::vector<StateEvent> stale_view{event("x", WriteApplied{.document_hash = hash_, .cycle_id = "c"})};
  append(supervisor_record_event_id(kStartupMissClearedPrefix, hash_, 2),
         StartupMissCleared{.document_hash = hash_, .pane_id = "other"});
  ASSERT_TRUE(append_supervisor_record(project_.root(), kStartupMissClearedPrefix, fact, stale_view));
  auto rows = stored_rows(project_.root(), hash_);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].event_id, supervisor_record_event_id(kStartupMissClearedPrefix, hash_, 3));
}

TEST_F(StartupMissTest, TwoWritersOfOneRecordFromTheSameRowsStoreItOnce) {
  StateFact fact{StartupMissCleared{.document_hash = hash_, .pane_id = "P"}};
  std::vector<StateEvent> view{event("x", WriteApplied{.document_hash = hash_, .cycle_id = "c"})};
  ASSERT_TRUE(append_supervisor_record(project_.root(), kStartupMissClearedPrefix, fact, view));
  ASSERT_TRUE(append_supervisor_record(project_.root(), kStartupMissClearedPrefix, fact, view));
  EXPECT_EQ(stored_rows(project_.root(), hash_).size(), 1u);
}

// Children recording at once derive the same epochs from the same rows;
// every record must still be stored, each under its own id and version.
TEST(StateEventLogProcesses, ConcurrentSupervisorRecordsLoseNothing) {
  TempProject project;
  ASSERT_TRUE(sqlite::open_and_init_state_db(project.root()));
  constexpr int kProcesses = 5;
  constexpr int kRecordsEach = 20;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 0;
      for (int i = 0; i < kRecordsEach && status == 0; ++i) {
        auto events = load_supervisor_state_events(project.root(), "D");
        StateFact fact{StartupMissRecorded{.document_hash = "D", .pane_id = fmt::format("p{}-{}", p, i)}};
        auto appended = events ? append_supervisor_record(project.root(), kStartupMissRecordedPrefix, fact, *events)
                               : Status(fail(events.error()));
        if (!appended) {
          std::fprintf(stderr, "record failed: %s\n", appended.error().single_line().c_str());
          status = 1;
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
  auto rows = stored_rows(project.root(), "D");
  ASSERT_EQ(rows.size(), static_cast<size_t>(kProcesses * kRecordsEach));
  std::set<std::string> panes;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].document_version, i + 1);
    auto read = read_state_event(rows[i].payload_json);
    ASSERT_TRUE(read);
    panes.insert(std::get<StartupMissRecorded>(read->fact.kind).pane_id);
  }
  EXPECT_EQ(panes.size(), rows.size());
}

}  // namespace
}  // namespace tavrin::supervisor
