#include "quenlet-io/outbox.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cstdio>

namespace quenlet {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS reliable_sync_outbox ("
    "document_hash TEXT NOT NULL, "
    "epoch INTEGER NOT NULL, "
    "frame_json BLOB NOT NULL, "
    "PRIMARY KEY (document_hash, epoch));"
    "CREATE TABLE IF NOT EXISTS reliable_sync_outbox_cursor ("
    "document_hash TEXT PRIMARY KEY, "
    "acked_through INTEGER NOT NULL DEFAULT 0);";

// A writer holding the database briefly does not fail a read.
constexpr int kBusyTimeoutMs = 5000;

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

void report(const std::string& document_hash, std::string_view what, std::string_view error) {
  std::string line = fmt::format("[durable-outbox] {}: {}: {}\n", document_hash, what, error);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string_view type_name(int type) {
  switch (type) {
    case SQLITE_NULL: return "Null";
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    default: return "Blob";
  }
}

}  // namespace

OutboxError OutboxError::sqlite(int code, std::string message) {
  OutboxError e;
  e.kind_ = Kind::kSqlite;
  e.sqlite_code_ = code;
  e.cause_ = std::move(message);
  return e;
}

OutboxError OutboxError::io(std::error_code code, std::string message) {
  OutboxError e;
  e.kind_ = Kind::kIo;
  e.io_code_ = code;
  e.cause_ = std::move(message);
  return e;
}

std::string OutboxError::message() const {
  return kind_ == Kind::kSqlite ? "SQLite outbox database error: " + cause_
                                : "SQLite outbox filesystem error: " + cause_;
}

std::string OutboxError::debug() const {
  if (kind_ == Kind::kSqlite) return fmt::format("Sqlite(SqliteFailure(code {}, \"{}\"))", sqlite_code_, cause_);
  return fmt::format("Io(Os {{ code: {}, message: \"{}\" }})", io_code_.value(), cause_);
}

tavrin::Error OutboxError::to_error() const { return tavrin::Error(message()).caused_by(cause_); }

ReliableSyncOutbox::ReliableSyncOutbox(ReliableSyncOutbox&& other) noexcept
    : document_hash_(std::move(other.document_hash_)), db_(other.db_) {
  other.db_ = nullptr;
}

ReliableSyncOutbox& ReliableSyncOutbox::operator=(ReliableSyncOutbox&& other) noexcept {
  if (this != &other) {
    sqlite3_close(db_);
    document_hash_ = std::move(other.document_hash_);
    db_ = other.db_;
    other.db_ = nullptr;
  }
  return *this;
}

ReliableSyncOutbox::~ReliableSyncOutbox() { sqlite3_close(db_); }

std::expected<ReliableSyncOutbox, OutboxError> outbox_open(const std::filesystem::path& path,
                                                           std::string_view document_hash) {
  std::string hash(document_hash);
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return std::unexpected(OutboxError::io(ec, ec.message()));
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return std::unexpected(OutboxError::sqlite(rc, std::move(message)));
  }
  ReliableSyncOutbox outbox(std::move(hash), db);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  char* error = nullptr;
  rc = sqlite3_exec(db, kSchema, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    return std::unexpected(OutboxError::sqlite(rc, std::move(message)));
  }
  return outbox;
}

uint64_t outbox_load_acked_through(ReliableSyncOutbox& outbox) {
  Statement s;
  if (sqlite3_prepare_v2(outbox.db_, "SELECT acked_through FROM reliable_sync_outbox_cursor WHERE document_hash = ?1",
                         -1, &s.stmt, nullptr) != SQLITE_OK)
    return 0;
  if (sqlite3_bind_text(s.stmt, 1, outbox.document_hash_.data(), static_cast<int>(outbox.document_hash_.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK)
    return 0;
  if (sqlite3_step(s.stmt) != SQLITE_ROW) return 0;
  if (sqlite3_column_type(s.stmt, 0) != SQLITE_INTEGER) return 0;
  int64_t value = sqlite3_column_int64(s.stmt, 0);
  return value <= 0 ? 0 : static_cast<uint64_t>(value);
}

std::vector<OutboxFrame> outbox_load_frames_after(ReliableSyncOutbox& outbox, uint64_t after) {
  std::vector<OutboxFrame> frames;
  const std::string& hash = outbox.document_hash_;
  Statement s;
  if (sqlite3_prepare_v2(outbox.db_,
                         "SELECT epoch, frame_json FROM reliable_sync_outbox WHERE document_hash = ?1 AND epoch > ?2 "
                         "ORDER BY epoch ASC",
                         -1, &s.stmt, nullptr) != SQLITE_OK) {
    report(hash, "prepare scan", sqlite3_errmsg(outbox.db_));
    return frames;
  }
  if (sqlite3_bind_text(s.stmt, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
      sqlite3_bind_int64(s.stmt, 2, static_cast<int64_t>(after)) != SQLITE_OK) {
    report(hash, "scan", sqlite3_errmsg(outbox.db_));
    return frames;
  }
  for (;;) {
    int rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      report(hash, "read row", sqlite3_errmsg(outbox.db_));
      break;
    }
    if (sqlite3_column_count(s.stmt) < 2) {
      report(hash, "read row", "invalid column index: 1");
      continue;
    }
    int64_t epoch = sqlite3_column_int64(s.stmt, 0);
    uint64_t epoch_value = epoch < 0 ? 0 : static_cast<uint64_t>(epoch);
    int type = sqlite3_column_type(s.stmt, 1);
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) {
      report(hash, "read row",
             fmt::format("invalid column type {} at index: 1, name: frame_json (epoch {}) is {}", type_name(type),
                         epoch_value, type_name(type)));
      continue;
    }
    const void* bytes = type == SQLITE_BLOB ? sqlite3_column_blob(s.stmt, 1) : sqlite3_column_text(s.stmt, 1);
    int size = sqlite3_column_bytes(s.stmt, 1);
    OutboxFrame frame;
    frame.epoch = epoch_value;
    if (bytes && size > 0) frame.frame_json.assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
    frames.push_back(std::move(frame));
  }
  return frames;
}

PendingFrames outbox_load_pending(ReliableSyncOutbox& outbox) {
  PendingFrames pending;
  // A deferred transaction takes its read snapshot at the first SELECT and
  // holds it for both reads.
  bool in_transaction = sqlite3_exec(outbox.db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  pending.acked_through = outbox_load_acked_through(outbox);
  pending.frames = outbox_load_frames_after(outbox, pending.acked_through);
  if (in_transaction) sqlite3_exec(outbox.db_, "COMMIT", nullptr, nullptr, nullptr);
  return pending;
}

}  // namespace quenlet
