#include "tavrin-sqlite/op_log.hpp"

#include <gtest/gtest.h>

#include "tavrin-sqlite/test_support.hpp"

namespace tavrin::sqlite {
namespace {

using testing::count;
using testing::exec;
using testing::TempProject;

OpLogRow row(const std::string& node, const std::optional<std::string>& after, const std::string& item = "") {
  OpLogRow r;
  r.document_path = "/p/doc.md";
  r.component = "exchange";
  r.node_key = node;
  r.item_id = item;
  r.op_kind = "replace";
  r.after_preview = after;
  r.recorded_at = "1";
  return r;
}

TEST(OpLog, LamportNumbersAreConsecutiveAndRepeatsSkipped) {
  TempProject project;
  EXPECT_EQ(op_log_store(project.root(), {row("n1", "A"), row("n2", "A"), row("n3", std::nullopt)}).value(), 3u);
  // Same as newest (item id does not count), then a change, then back again.
  EXPECT_EQ(op_log_store(project.root(), {row("n1", "A", "item-9"), row("n1", "B"), row("n1", "B"), row("n1", "A"),
                                          row("n3", std::nullopt)})
                .value(),
            2u);
  auto connection = Connection::open(project.db());
  ASSERT_TRUE(connection);
  // Rows of a fresh table: ids 1..5, so each lamport equals its id.
  EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM op_log WHERE lamport = id"), 5);
  EXPECT_EQ(count(*connection, "SELECT lamport FROM op_log WHERE node_key = 'n1' ORDER BY id DESC LIMIT 1"), 5);
  EXPECT_EQ(count(*connection, "SELECT MAX(lamport) FROM op_log"), 5);
  EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM op_log"), 5);
}

TEST(OpLog, FailingCallLeavesNoRowsAndEmptyCallTouchesNothing) {
  TempProject project;
  std::filesystem::remove_all(project.root() / ".tavrin");
  EXPECT_EQ(persist_op_log(project.root(), "/p/doc.md", std::nullopt, {}).value(), 0u);
  EXPECT_FALSE(std::filesystem::exists(project.root() / ".tavrin"));
  EXPECT_EQ(persist_op_log(project.root(), "/p/doc.md", std::string("s"), {{"c", "n1", "", "add", {}, "x"}}).value(), 1u);
  {
    auto connection = Connection::open(project.db());
    ASSERT_TRUE(connection);
    exec(*connection, "CREATE TRIGGER refuse BEFORE INSERT ON op_log WHEN NEW.node_key = 'bad' "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  }
  auto failed = op_log_store(project.root(), {row("n2", "A"), row("bad", "A")});
  ASSERT_FALSE(failed);
  auto connection = Connection::open(project.db());
  ASSERT_TRUE(connection);
  EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM op_log"), 1);
  EXPECT_EQ(op_log_store(project.root(), {row("n2", "A")}).value(), 1u);
  EXPECT_EQ(count(*connection, "SELECT lamport FROM op_log WHERE node_key = 'n2'"), 2);
  EXPECT_EQ(count(*connection, "SELECT COUNT(*) FROM op_log WHERE actor = 'user' AND origin_session = 's'"), 1);
}

}  // namespace
}  // namespace tavrin::sqlite
