#include "tavrin-sqlite/connection.hpp"

#include <gtest/gtest.h>

#include "tavrin-sqlite/test_support.hpp"

namespace tavrin::sqlite {
namespace {

using testing::exec;
using testing::TempProject;

TEST(Connection, BoundInputsAreNeverSql) {
  TempProject project;
  auto db = Connection::open(project.root() / "x.db");
  ASSERT_TRUE(db);
  exec(*db, "CREATE TABLE t (a TEXT, b INTEGER)");
  auto insert = db->prepare("INSERT INTO t VALUES (?1, ?2)");
  ASSERT_TRUE(insert);
  ASSERT_TRUE(insert->bind_text(1, "x'); DROP TABLE t; --"));
  ASSERT_TRUE(insert->bind_null(2));
  EXPECT_EQ(insert->execute().value(), 1);
  auto select = db->prepare("SELECT a, b FROM t");
  ASSERT_TRUE(select);
  ASSERT_TRUE(select->step().value());
  EXPECT_EQ(select->text_named("a").value(), "x'); DROP TABLE t; --");
  EXPECT_EQ(select->optional_int64_named("b").value(), std::nullopt);
  // A NULL where an integer is required, a text where one is, a missing name.
  EXPECT_FALSE(select->column_int64(1));
  EXPECT_FALSE(select->column_int64(0));
  EXPECT_FALSE(select->text_named("missing"));
  EXPECT_FALSE(select->step().value());
}

TEST(Connection, FailuresCarrySqliteMessageAndCode) {
  TempProject project;
  auto db = Connection::open(project.root() / "x.db");
  ASSERT_TRUE(db);
  auto bad = db->prepare("SELECT * FROM nowhere");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "no such table: nowhere");
  EXPECT_EQ(db->last_failure_code(), 1);

  auto other = Connection::open(project.root() / "x.db");
  ASSERT_TRUE(other);
  exec(*db, "CREATE TABLE t (a); BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);");
  ASSERT_TRUE(other->set_busy_timeout(std::chrono::milliseconds(0)));
  auto busy = other->execute_batch("INSERT INTO t VALUES (2)");
  ASSERT_FALSE(busy);
  EXPECT_EQ(other->last_failure_code(), kBusy);
  EXPECT_FALSE(db->is_autocommit());
  db->rollback_quietly();
  EXPECT_TRUE(db->is_autocommit());
  auto missing = Connection::open_read_only(project.root() / "absent.db");
  EXPECT_FALSE(missing);
}

TEST(Connection, IntegerRangeHelpers) {
  EXPECT_EQ(to_sql_integer(5, "x").value(), 5);
  EXPECT_EQ(to_sql_integer(1ull << 63, "generation").error().message(), "generation is too large for sqlite INTEGER");
  EXPECT_EQ(from_sql_integer(-1, "state event timestamp").error().message(),
            "state event timestamp is negative in sqlite state");
}

}  // namespace
}  // namespace tavrin::sqlite
