#include "tavrin-sqlite/reliable_sync_inbox.hpp"

#include <gtest/gtest.h>

#include "tavrin-sqlite/test_support.hpp"

namespace tavrin::sqlite {
namespace {

using testing::exec;
using testing::TempProject;

TEST(ReliableSyncInbox, JournalKeepsFirstOperationsPerSourceAndEpoch) {
  TempProject project;
  auto connection = open_reliable_sync_inbox(project.db());
  ASSERT_TRUE(connection);
  ASSERT_TRUE(journal_reliable_sync_liveness(*connection, "controller-alive:9", 20, "[1]"));
  ASSERT_TRUE(journal_reliable_sync_liveness(*connection, "controller-alive:9", 20, "[1]"));
  auto reused = journal_reliable_sync_liveness(*connection, "controller-alive:9", 20, "[2]");
  ASSERT_FALSE(reused);
  EXPECT_EQ(reused.error().message(),
            "reliable-sync epoch reuse for source controller-alive:9 at 20 carried different liveness ops");
  ASSERT_TRUE(journal_reliable_sync_liveness(*connection, "controller-alive:3", 5, "[3]"));
  exec(*connection, "INSERT INTO reliable_sync_inbox_cursor VALUES ('b', 2), ('a', 1)");
  auto inbox = load_reliable_sync_inbox(project.db());
  ASSERT_TRUE(inbox);
  EXPECT_EQ(inbox->cursors, (std::vector<InboxCursor>{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(inbox->journal, (std::vector<LivenessJournalEntry>{{"controller-alive:9", 20, "[1]"},
                                                               {"controller-alive:3", 5, "[3]"}}));
}

TEST(ReliableSyncInbox, LoadWithoutFileCreatesNothingAndNegativeEpochFails) {
  TempProject project;
  auto empty = load_reliable_sync_inbox(project.db());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->cursors.empty() && empty->journal.empty());
  EXPECT_FALSE(std::filesystem::exists(project.db()));
  {
    auto connection = open_reliable_sync_inbox(project.db());
    ASSERT_TRUE(connection);
    exec(*connection, "INSERT INTO reliable_sync_inbox_cursor VALUES ('a', -3)");
  }
  auto loaded = load_reliable_sync_inbox(project.db());
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().message(), "negative reliable-sync epoch -3 in SQLite");
}

}  // namespace
}  // namespace tavrin::sqlite
