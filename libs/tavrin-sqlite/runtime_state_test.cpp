#include "tavrin-sqlite/runtime_state.hpp"

#include <gtest/gtest.h>

#include "tavrin-sqlite/test_support.hpp"

namespace tavrin::sqlite {
namespace {

using testing::count;
using testing::exec;
using testing::TempProject;

class RuntimeState : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_and_init_state_db(project_.root());
    ASSERT_TRUE(opened);
    db_.emplace(std::move(*opened));
  }
  TempProject project_;
  std::optional<Connection> db_;
};

TEST_F(RuntimeState, LayoutRoundTripsAndRefusesOtherShapes) {
  EXPECT_TRUE(load_layout_state(*db_).value().empty());
  ASSERT_TRUE(save_layout_state(*db_, {}));
  EXPECT_EQ(count(*db_, "SELECT COUNT(*) FROM layout_states WHERE columns_json = '[]'"), 1);
  std::vector<std::string> columns = {"a \"quoted\"", "back\\slash", "\xC3\xA9"};
  ASSERT_TRUE(save_layout_state(*db_, columns));
  EXPECT_EQ(load_layout_state(*db_).value(), columns);
  for (const char* stored : {"[1, 2]", "[\"a\"] trailing"}) {
    auto update = db_->prepare("UPDATE layout_states SET columns_json = ?1");
    ASSERT_TRUE(update && update->bind_text(1, stored) && update->execute());
    auto loaded = load_layout_state(*db_);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message(), "failed to parse layout state from sqlite");
  }
}

TEST_F(RuntimeState, ProjectEntries) {
  ASSERT_TRUE(upsert_project_runtime_state(*db_, "k", "one", 1));
  ASSERT_TRUE(upsert_project_runtime_state(*db_, "k", "two", -4));
  EXPECT_EQ(load_project_runtime_state(*db_, "k").value(), std::optional<std::string>("two"));
  auto rows = db_->prepare("SELECT state_key, payload, updated_at_ms FROM project_runtime_state");
  ASSERT_TRUE(rows);
  auto entries = read_project_runtime_state_entries(*rows);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].updated_at_ms, 0u);
  ASSERT_TRUE(delete_project_runtime_state(*db_, "k"));
  EXPECT_FALSE(load_project_runtime_state(*db_, "k").value());
}

TEST_F(RuntimeState, DocumentEntries) {
  ASSERT_TRUE(upsert_document_runtime_state(*db_, {"h2", "callback_exchange", "/a", "{}", 1}));
  ASSERT_TRUE(upsert_document_runtime_state(*db_, {"h2", "callback_exchange", "/b", "{\"x\":1}", 2}));
  ASSERT_TRUE(upsert_document_runtime_state(*db_, {"h1", "callback_exchange", "/c", "{}", 3}));
  ASSERT_TRUE(upsert_document_runtime_state(*db_, {"h0", "turn_scope", "/d", "{}", 4}));
  EXPECT_EQ(load_document_runtime_state(*db_, "h2", "callback_exchange").value(),
            std::optional<DocumentRuntimeState>({"h2", "callback_exchange", "/b", "{\"x\":1}", 2}));
  auto listed = list_document_runtime_state_by_kind(*db_).value();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].document_hash, "h1");
  exec(*db_, "UPDATE document_runtime_state SET updated_at_ms = -1 WHERE document_hash = 'h0'");
  EXPECT_EQ(load_document_runtime_state(*db_, "h0", "turn_scope").value()->updated_at_ms, 0u);
  EXPECT_TRUE(delete_document_runtime_state(*db_, "h0", "turn_scope").value());
  EXPECT_FALSE(delete_document_runtime_state(*db_, "h0", "turn_scope").value());
  ASSERT_TRUE(save_queue_document_state(*db_, {"h", "tombstones", "/q", "[]", 9}));
  EXPECT_EQ(load_queue_document_state(*db_, "h", "tombstones").value()->updated_at_secs, 9u);
}

TEST_F(RuntimeState, CrashMarkersDeduplicateByKindAndKey) {
  ASSERT_TRUE(record_crash_recovery_marker(*db_, "orphan", "k1", std::string("doc"), 3, "open", std::nullopt));
  std::int64_t id = count(*db_, "SELECT id FROM crash_recovery_markers");
  ASSERT_TRUE(record_crash_recovery_marker(*db_, "orphan", "k1", std::nullopt, std::nullopt, "closed",
                                           std::string("done")));
  EXPECT_EQ(count(*db_, "SELECT COUNT(*) FROM crash_recovery_markers"), 1);
  EXPECT_EQ(count(*db_, "SELECT id FROM crash_recovery_markers WHERE status = 'closed' AND generation IS NULL"), id);
  auto huge = record_crash_recovery_marker(*db_, "orphan", "k2", std::nullopt, 1ull << 63, "open", std::nullopt);
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().message(), "crash recovery marker generation is too large for sqlite INTEGER");
}

}  // namespace
}  // namespace tavrin::sqlite
