#pragma once
// Reader of the reliable-sync outbox: a durable log of sync frames per
// document in two SQLite tables, written by a peer that shares the database.
// This side creates the tables when missing and only reads them.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tavrin-base/error.hpp"

struct sqlite3;

namespace quenlet {

// The error of opening the outbox.
class OutboxError {
 public:
  enum class Kind { kSqlite, kIo };

  static OutboxError sqlite(int code, std::string message);
  static OutboxError io(std::error_code code, std::string message);

  Kind kind() const { return kind_; }
  // "SQLite outbox database error: <error>" / "SQLite outbox filesystem error: <error>".
  std::string message() const;
  // "Sqlite(<wrapped>)" / "Io(<wrapped>)".
  std::string debug() const;
  // The wrapped error's message.
  const std::string& cause() const { return cause_; }
  int sqlite_code() const { return sqlite_code_; }
  std::error_code io_code() const { return io_code_; }
  // As a general error value: the message with the wrapped error as cause.
  tavrin::Error to_error() const;

 private:
  Kind kind_ = Kind::kSqlite;
  std::string cause_;
  int sqlite_code_ = 0;
  std::error_code io_code_;
};

struct OutboxFrame {
  uint64_t epoch = 0;
  std::string frame_json;  // the stored bytes
  friend bool operator==(const OutboxFrame&, const OutboxFrame&) = default;
};

// One document's outbox on one open connection; used by one thread at a time.
class ReliableSyncOutbox {
 public:
  ReliableSyncOutbox(ReliableSyncOutbox&& other) noexcept;
  ReliableSyncOutbox& operator=(ReliableSyncOutbox&& other) noexcept;
  ReliableSyncOutbox(const ReliableSyncOutbox&) = delete;
  ReliableSyncOutbox& operator=(const ReliableSyncOutbox&) = delete;
  ~ReliableSyncOutbox();

  const std::string& document_hash() const { return document_hash_; }

 private:
  friend std::expected<ReliableSyncOutbox, OutboxError> outbox_open(const std::filesystem::path& path,
                                                                    std::string_view document_hash);
  friend uint64_t outbox_load_acked_through(ReliableSyncOutbox& outbox);
  friend std::vector<OutboxFrame> outbox_load_frames_after(ReliableSyncOutbox& outbox, uint64_t after);
  friend struct PendingFrames outbox_load_pending(ReliableSyncOutbox& outbox);
  ReliableSyncOutbox(std::string document_hash, sqlite3* db) : document_hash_(std::move(document_hash)), db_(db) {}

  std::string document_hash_;
  sqlite3* db_ = nullptr;
};

// Opens (creating when missing) the database and its tables.
std::expected<ReliableSyncOutbox, OutboxError> outbox_open(const std::filesystem::path& path,
                                                           std::string_view document_hash);
// The acknowledged epoch; 0 when missing, not positive, or unreadable.
uint64_t outbox_load_acked_through(ReliableSyncOutbox& outbox);
// Frames with an epoch above `after`, ascending; unreadable rows are left out
// with one line each on standard error.
std::vector<OutboxFrame> outbox_load_frames_after(ReliableSyncOutbox& outbox, uint64_t after);

struct PendingFrames {
  uint64_t acked_through = 0;
  std::vector<OutboxFrame> frames;
};
// Both reads in one read transaction, so a peer acknowledging in between
// cannot make the frames disagree with the acknowledged epoch.
PendingFrames outbox_load_pending(ReliableSyncOutbox& outbox);

}  // namespace quenlet
