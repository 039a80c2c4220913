#include "tavrin-sqlite/actors.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tavrin-sqlite/test_support.hpp"

namespace tavrin::sqlite {
namespace {

using testing::count;
using testing::exec;
using testing::TempProject;

ActorRecord record(const std::string& document, std::uint64_t prior, std::uint64_t generation, const std::string& pane,
                   ActorState state = ActorState::kReady) {
  ActorRecord r;
  r.document_id = document;
  r.session_id = "s-" + document;
  r.generation = generation;
  r.pane_id = pane;
  r.window_id = pane.empty() ? "" : "@1";
  r.harness_id = "claude";
  r.actor_state = state;
  r.caller = "test";
  r.reason = "bind";
  r.timestamp = 100;
  r.prior_generation = prior;
  r.new_generation = generation;
  return r;
}

class Actors : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_and_init_state_db(project_.root());
    ASSERT_TRUE(opened);
    db_.emplace(std::move(*opened));
  }
  std::int64_t transitions() { return count(*db_, "SELECT COUNT(*) FROM actor_transitions"); }

  TempProject project_;
  std::optional<Connection> db_;
};

TEST_F(Actors, FirstSwapComparesAgainstPriorGenerationAndReadsBack) {
  auto failed = swap_actor_generation(*db_, 3, record("/p/a.md", 0, 1, "%1"), std::nullopt, std::nullopt);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(),
            "controller actor generation compare-and-swap failed for /p/a.md: expected 3, found 0");
  EXPECT_EQ(transitions(), 0);

  auto stored = swap_actor_generation(*db_, 0, record("/p/a.md", 0, 1, "%1"), std::string("lazy"), 7);
  ASSERT_TRUE(stored) << stored.error().single_line();
  EXPECT_TRUE(stored->evicted_documents.empty());
  auto loaded = load_actor_record(*db_, "/p/a.md");
  ASSERT_TRUE(loaded && *loaded);
  EXPECT_EQ(**loaded, record("/p/a.md", 0, 1, "%1"));
  EXPECT_EQ(count(*db_, "SELECT COUNT(*) FROM actor_transitions WHERE old_pane IS NULL AND old_window IS NULL"), 1);
  EXPECT_EQ(count(*db_, "SELECT controller_epoch FROM documents"), 7);

  // Without launch mode and epoch the document row's values are cleared.
  ASSERT_TRUE(swap_actor_generation(*db_, std::nullopt, record("/p/a.md", 1, 1, "%1"), std::nullopt, std::nullopt));
  EXPECT_EQ(count(*db_, "SELECT COUNT(*) FROM documents WHERE launch_mode IS NULL AND controller_epoch IS NULL"), 1);
}

TEST_F(Actors, RegressionIsRefusedAndNothingStored) {
  ASSERT_TRUE(swap_actor_generation(*db_, std::nullopt, record("/p/a.md", 0, 5, "%1"), std::nullopt, std::nullopt));
  auto regressed = swap_actor_generation(*db_, std::nullopt, record("/p/a.md", 5, 4, "%2"), std::nullopt, std::nullopt);
  ASSERT_FALSE(regressed);
  EXPECT_EQ(regressed.error().message(), "controller actor generation regression for /p/a.md: attempted 4, current 5");
  EXPECT_EQ(transitions(), 1);
  EXPECT_TRUE(db_->is_autocommit());
}

TEST_F(Actors, TakingAPaneEvictsEveryOtherHolder) {
  ASSERT_TRUE(swap_actor_generation(*db_, std::nullopt, record("/p/b.md", 0, 2, "%9"), std::nullopt, std::nullopt));
  ASSERT_TRUE(swap_actor_generation(*db_, std::nullopt, record("/p/c.md", 0, 4, "%9", ActorState::kClosed),
                                    std::nullopt, std::nullopt));
  ASSERT_TRUE(swap_actor_generation(*db_, std::nullopt, record("/p/d.md", 0, 1, "%3"), std::nullopt, std::nullopt));
  ASSERT_TRUE(swap_actor_generation(*db_, std::nullopt, record("/p/a.md", 0, 1, "%9"), std::nullopt, std::nullopt));
  // a.md took %9 last; b.md and c.md held it before.
  auto all = list_actor_records(*db_);
  ASSERT_TRUE(all);
  const ActorRecord& b = all->at("/p/b.md");
  EXPECT_EQ(b.actor_state, ActorState::kClosed);
  EXPECT_EQ(b.pane_id, "");
  EXPECT_EQ(b.window_id, "");
  EXPECT_EQ(b.generation, 2u);
  EXPECT_EQ(b.prior_generation, 2u);
  EXPECT_EQ(b.reason, "evicted_cross_document_pane owner=/p/a.md pane=%9");
  EXPECT_EQ(all->at("/p/d.md").pane_id, "%3");

  // Moving a.md's pane onto d's: d is evicted, a keeps its own record.
  auto moved = swap_actor_generation(*db_, 1, record("/p/a.md", 1, 2, "%3"), std::nullopt, std::nullopt);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->evicted_documents, std::vector<std::string>{"/p/d.md"});

  // A closing swap scans nothing.
  auto closing = swap_actor_generation(*db_, std::nullopt, record("/p/b.md", 2, 2, "%3", ActorState::kClosed),
                                       std::nullopt, std::nullopt);
  ASSERT_TRUE(closing);
  EXPECT_TRUE(closing->evicted_documents.empty());
}

TEST_F(Actors, TwoHoldersOfOnePaneAreBothEvictedInOrder) {
  exec(*db_, R"sql(
INSERT INTO actor_transitions (id, document_id, prior_generation, new_generation, caller, reason, new_pane, timestamp)
  VALUES (1, '/p/z.md', 0, 1, 'x', 'y', '%5', 1), (2, '/p/y.md', 0, 1, 'x', 'y', '%5', 1);
INSERT INTO documents VALUES ('/p/z.md', '/p/z.md', 's', 1, '%5', '@1', 'h', 'ready', NULL, NULL, 1),
                             ('/p/y.md', '/p/y.md', 's', 1, '%5', '@1', 'h', 'busy', NULL, NULL, 2),
                             ('/p/dangling.md', '/p/dangling.md', 's', 1, '%5', '@1', 'h', 'busy', NULL, NULL, 99);
)sql");
  auto swapped = swap_actor_generation(*db_, std::nullopt, record("/p/a.md", 0, 1, "%5"), std::nullopt, std::nullopt);
  ASSERT_TRUE(swapped);
  EXPECT_EQ(swapped->evicted_documents, (std::vector<std::string>{"/p/y.md", "/p/z.md"}));
  EXPECT_EQ(transitions(), 5);
  // The dangling row is invisible and untouched.
  EXPECT_EQ(count(*db_, "SELECT COUNT(*) FROM documents WHERE document_id = '/p/dangling.md' AND pane_id = '%5'"), 1);
}

TEST_F(Actors, OutOfRangeGenerationRollsBack) {
  auto huge = record("/p/a.md", 0, 1ull << 63, "%1");
  auto swapped = swap_actor_generation(*db_, std::nullopt, huge, std::nullopt, std::nullopt);
  ASSERT_FALSE(swapped);
  EXPECT_EQ(swapped.error().message(), "new_generation is too large for sqlite INTEGER");
  EXPECT_EQ(transitions(), 0);
}

TEST_F(Actors, UnreadableRowsFailTheLoadWithContext) {
  exec(*db_, R"sql(
INSERT INTO actor_transitions (id, document_id, prior_generation, new_generation, caller, reason, new_pane, timestamp)
  VALUES (1, '/p/a.md', 0, 1, 'x', 'y', '%5', -1);
INSERT INTO documents VALUES ('/p/a.md', '/p/a.md', 's', 1, '%5', '@1', 'h', 'Ready', NULL, NULL, 1);
)sql");
  auto loaded = load_actor_record(*db_, "/p/a.md");
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error().message(), "failed to load actor record from controller state");
  exec(*db_, "UPDATE documents SET actor_state = 'ready'");
  loaded = load_actor_record(*db_, "/p/a.md");
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().single_line().find("transition timestamp is negative"), std::string::npos);
}

// Two processes read the same generation and race to claim the document:
// exactly one compare-and-swap wins; the loser sees the winner's value.
TEST_F(Actors, CompetingClaimersFromTwoProcessesOneWins) {
  ASSERT_TRUE(swap_actor_generation(*db_, std::nullopt, record("/p/a.md", 0, 1, "%1"), std::nullopt, std::nullopt));
  // Both claimers read the generation before either may swap.
  int ready[2];
  int go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (int claimer = 0; claimer < 2; ++claimer) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      ::close(ready[0]);
      auto connection = open_and_init_state_db(project_.root());
      if (!connection) ::_exit(3);
      auto current = load_actor_record(*connection, "/p/a.md");
      if (!current || !*current) ::_exit(3);
      char byte = 'r';
      if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
      if (::read(go[0], &byte, 1) != 0) ::_exit(3);  // wait until the parent releases both
      std::string pane = claimer == 0 ? "%10" : "%20";
      auto swapped = swap_actor_generation(*connection, (*current)->generation,
                                           record("/p/a.md", 1, 2, pane), std::nullopt, std::nullopt);
      if (swapped) ::_exit(0);
      bool lost = swapped.error().message() ==
                  "controller actor generation compare-and-swap failed for /p/a.md: expected 1, found 2";
      ::_exit(lost ? 1 : 4);
    }
    children.push_back(pid);
  }
  ::close(ready[1]);
  ::close(go[0]);
  char byte;
  for (int claimer = 0; claimer < 2; ++claimer) ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(go[1]);
  int winners = 0;
  int losers = 0;
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) ++winners;
    if (WEXITSTATUS(status) == 1) ++losers;
  }
  EXPECT_EQ(winners, 1);
  EXPECT_EQ(losers, 1);
  EXPECT_EQ(transitions(), 2);
  EXPECT_EQ(load_actor_record(*db_, "/p/a.md").value()->generation, 2u);
}

}  // namespace
}  // namespace tavrin::sqlite
