#include "quenlet-io/outbox.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "quenlet/sync_wire.hpp"

namespace quenlet {
namespace {

class OutboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quenlet-outbox-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ / "nested" / "state.db";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The peer that writes rows, on its own connection.
  void exec(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
  }

  std::filesystem::path dir_;
  std::filesystem::path path_;
};

TEST_F(OutboxTest, OpeningCreatesFolderAndTables) {
  auto outbox = outbox_open(path_, "doc");
  ASSERT_TRUE(outbox) << outbox.error().message();
  EXPECT_TRUE(std::filesystem::exists(path_));
  EXPECT_EQ(outbox_load_acked_through(*outbox), 0u);
  EXPECT_TRUE(outbox_load_frames_after(*outbox, 0).empty());
  // The tables are there for the peer.
  exec("INSERT INTO reliable_sync_outbox VALUES ('doc', 1, '{}'); INSERT INTO reliable_sync_outbox_cursor (document_hash) VALUES ('doc');");
}

TEST_F(OutboxTest, ReadsAcknowledgedEpoch) {
  auto outbox = outbox_open(path_, "doc");
  ASSERT_TRUE(outbox);
  exec("INSERT INTO reliable_sync_outbox_cursor VALUES ('other', 9)");
  EXPECT_EQ(outbox_load_acked_through(*outbox), 0u);
  exec("INSERT INTO reliable_sync_outbox_cursor VALUES ('doc', -5)");
  EXPECT_EQ(outbox_load_acked_through(*outbox), 0u);
  exec("UPDATE reliable_sync_outbox_cursor SET acked_through = 4 WHERE document_hash = 'doc'");
  EXPECT_EQ(outbox_load_acked_through(*outbox), 4u);
  exec("UPDATE reliable_sync_outbox_cursor SET acked_through = 'x' WHERE document_hash = 'doc'");
  EXPECT_EQ(outbox_load_acked_through(*outbox), 0u);
}

TEST_F(OutboxTest, ReadsFramesAfterAnEpochInOrder) {
  auto outbox = outbox_open(path_, "doc");
  ASSERT_TRUE(outbox);
  std::string ack;
  wire_serialize_sync_message(IpcMessage{OutboxAck{7}}, ack);
  exec("INSERT INTO reliable_sync_outbox VALUES ('doc', 9, X'7B7D'), ('doc', 3, 'three'), ('doc', 5, '" + ack +
       "'), ('doc2', 6, 'other')");
  auto frames = outbox_load_frames_after(*outbox, 4);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], (OutboxFrame{5, ack}));
  EXPECT_EQ(frames[1], (OutboxFrame{9, "{}"}));
  auto decoded = wire_deserialize_sync_message(frames[0].frame_json);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, IpcMessage{OutboxAck{7}});

  exec("INSERT INTO reliable_sync_outbox_cursor VALUES ('doc', 4)");
  auto pending = outbox_load_pending(*outbox);
  EXPECT_EQ(pending.acked_through, 4u);
  EXPECT_EQ(pending.frames, frames);
}

TEST_F(OutboxTest, SkipsUnreadableRowsWithOneLineEach) {
  auto outbox = outbox_open(path_, "doc");
  ASSERT_TRUE(outbox);
  // The table refuses NULL, so the peer's damaged row comes from a table
  // made without the constraint.
  exec("DROP TABLE reliable_sync_outbox; CREATE TABLE reliable_sync_outbox (document_hash TEXT, epoch INTEGER, "
       "frame_json BLOB); INSERT INTO reliable_sync_outbox VALUES ('doc', 7, NULL), ('doc', 8, 'ok'), ('doc', 6, 1.5)");
  testing::internal::CaptureStderr();
  auto frames = outbox_load_frames_after(*outbox, 0);
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], (OutboxFrame{8, "ok"}));
  EXPECT_NE(err.find("[durable-outbox] doc: read row: "), std::string::npos) << err;
  EXPECT_NE(err.find("frame_json (epoch 7) is Null"), std::string::npos) << err;
  EXPECT_NE(err.find("frame_json (epoch 6) is Real"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2);

  exec("DROP TABLE reliable_sync_outbox");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(outbox_load_frames_after(*outbox, 0).empty());
  err = testing::internal::GetCapturedStderr();
  // The connection notices the dropped table when preparing or, with its
  // schema cached, at the first step.
  EXPECT_EQ(err.rfind("[durable-outbox] doc: ", 0), 0u) << err;
  EXPECT_NE(err.find("no such table: reliable_sync_outbox\n"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST_F(OutboxTest, OpenFailuresAreTyped) {
  std::filesystem::create_directories(dir_);
  std::filesystem::path blocker = dir_ / "file";
  { std::FILE* f = std::fopen(blocker.c_str(), "w"); std::fclose(f); }
  auto io = outbox_open(blocker / "sub" / "state.db", "doc");
  ASSERT_FALSE(io);
  EXPECT_EQ(io.error().kind(), OutboxError::Kind::kIo);
  EXPECT_EQ(io.error().message().rfind("SQLite outbox filesystem error: ", 0), 0u);
  EXPECT_EQ(io.error().debug().rfind("Io(", 0), 0u);

  std::filesystem::create_directories(dir_ / "adir");
  auto db = outbox_open(dir_ / "adir", "doc");
  ASSERT_FALSE(db);
  EXPECT_EQ(db.error().kind(), OutboxError::Kind::kSqlite);
  EXPECT_EQ(db.error().message().rfind("SQLite outbox database error: ", 0), 0u);
  EXPECT_EQ(db.error().debug().rfind("Sqlite(", 0), 0u);
  EXPECT_EQ(db.error().to_error().causes().size(), 1u);
}

}  // namespace
}  // namespace quenlet
