#include "tavrin-sqlite/leases.hpp"

#include <gtest/gtest.h>

#include "tavrin-sqlite/test_support.hpp"

namespace tavrin::sqlite {
namespace {

using testing::exec;
using testing::TempProject;

class Leases : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_and_init_state_db(project_.root());
    ASSERT_TRUE(opened);
    db_.emplace(std::move(*opened));
  }
  TempProject project_;
  std::optional<Connection> db_;
};

CoordinationLease lease(const std::string& holder, std::uint64_t heartbeat, std::optional<std::uint32_t> pid = {}) {
  return {"queue_orphan_drain_backoff", "doc", holder, pid, heartbeat};
}

TEST_F(Leases, StaleClaimTakesOnlyFreeOrStaleScopes) {
  EXPECT_TRUE(claim_stale_coordination_lease(*db_, lease("first", 100), 10).value());
  EXPECT_EQ(load_coordination_lease(*db_, "queue_orphan_drain_backoff", "doc").value(), lease("first", 100));
  EXPECT_FALSE(claim_stale_coordination_lease(*db_, lease("second", 150, 7), 10).value());
  EXPECT_FALSE(claim_stale_coordination_lease(*db_, lease("first", 150), 0).value());
  EXPECT_TRUE(claim_stale_coordination_lease(*db_, lease("second", 150, 7), 100).value());
  EXPECT_EQ(load_coordination_lease(*db_, "queue_orphan_drain_backoff", "doc").value(), lease("second", 150, 7));
}

TEST_F(Leases, UpsertReplacesAndDeleteReports) {
  ASSERT_TRUE(upsert_coordination_lease(*db_, lease("a", 5, 1)));
  ASSERT_TRUE(upsert_coordination_lease(*db_, lease("b", 1)));
  EXPECT_EQ(load_coordination_lease(*db_, "queue_orphan_drain_backoff", "doc").value(), lease("b", 1));
  EXPECT_TRUE(delete_coordination_lease(*db_, "queue_orphan_drain_backoff", "doc").value());
  EXPECT_FALSE(delete_coordination_lease(*db_, "queue_orphan_drain_backoff", "doc").value());
  EXPECT_FALSE(load_coordination_lease(*db_, "queue_orphan_drain_backoff", "doc").value());
}

TEST_F(Leases, StoredOutOfRangeValuesReadLeniently) {
  exec(*db_, R"sql(
INSERT INTO coordination_leases VALUES ('k', 'minus', 'h', -1, -5), ('k', 'big', 'h', 4294967296, 1),
                                       ('k', 'max', 'h', 4294967295, 1);
)sql");
  auto minus = load_coordination_lease(*db_, "k", "minus").value();
  EXPECT_FALSE(minus->holder_pid);
  EXPECT_EQ(minus->heartbeat_secs, 0u);
  EXPECT_FALSE(load_coordination_lease(*db_, "k", "big").value()->holder_pid);
  EXPECT_EQ(load_coordination_lease(*db_, "k", "max").value()->holder_pid, std::optional<std::uint32_t>(4294967295u));
}

TEST_F(Leases, SupervisorLeaseReads) {
  exec(*db_, R"sql(
INSERT INTO supervisor_leases VALUES ('d', 1, 77, '/s.sock', NULL, 'ready'), ('d', 2, NULL, NULL, -1, NULL);
)sql");
  auto first = load_supervisor_lease(*db_, "d", 1).value();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->supervisor_pid, std::optional<std::uint32_t>(77));
  EXPECT_FALSE(first->last_heartbeat);
  EXPECT_EQ(first->runtime_state, std::optional<std::string>("ready"));
  auto negative = load_supervisor_lease(*db_, "d", 2);
  ASSERT_FALSE(negative);
  EXPECT_EQ(negative.error().message(), "failed to load supervisor lease from controller state");
  auto huge = load_supervisor_lease(*db_, "d", 1ull << 63);
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().message(), "generation is too large for sqlite INTEGER");
  EXPECT_FALSE(load_supervisor_lease(*db_, "d", 3).value());
}

TEST_F(Leases, EffectiveQueueControl) {
  struct Case {
    const char* document_state;  // nullptr: no row
    const char* project_state;
    const char* expected_kind;  // nullptr: none
  };
  const Case cases[] = {
      {"paused", "resumed", "document"}, {"resumed", nullptr, nullptr},    {nullptr, "resumed", nullptr},
      {"resumed", "paused", "project"},  {nullptr, "paused", "project"},   {"paused", "paused", "document"},
  };
  for (const auto& c : cases) {
    exec(*db_, "DELETE FROM queue_controls");
    auto insert = db_->prepare("INSERT INTO queue_controls (scope_kind, scope_id, state, updated_at) VALUES (?1, ?2, ?3, 1)");
    ASSERT_TRUE(insert);
    if (c.document_state) {
      ASSERT_TRUE(insert->bind_text(1, "document") && insert->bind_text(2, "doc") &&
                  insert->bind_text(3, c.document_state));
      ASSERT_TRUE(insert->execute());
      insert->reset();
    }
    if (c.project_state) {
      ASSERT_TRUE(insert->bind_text(1, "project") && insert->bind_text(2, "proj") &&
                  insert->bind_text(3, c.project_state));
      ASSERT_TRUE(insert->execute());
    }
    auto effective = load_effective_queue_control(*db_, "doc", "proj");
    ASSERT_TRUE(effective);
    if (c.expected_kind == nullptr) {
      EXPECT_FALSE(*effective);
    } else {
      ASSERT_TRUE(*effective);
      EXPECT_EQ((*effective)->scope_kind, c.expected_kind);
    }
  }
}

TEST_F(Leases, CountControllerRows) {
  EXPECT_EQ(count_controller_rows(*db_, "SELECT COUNT(*) FROM documents", "actor documents").value(), 0u);
  auto negative = count_controller_rows(*db_, "SELECT -1", "state events");
  ASSERT_FALSE(negative);
  EXPECT_EQ(negative.error().message(), "state events count is negative");
  auto parameters = count_controller_rows(*db_, "SELECT ?1", "state events");
  ASSERT_FALSE(parameters);
  EXPECT_EQ(parameters.error().message(), "failed to count state events in controller state");
  auto null_value = count_controller_rows(*db_, "SELECT MAX(id) FROM crash_recovery_markers", "crash recovery markers");
  ASSERT_FALSE(null_value);
}

}  // namespace
}  // namespace tavrin::sqlite
