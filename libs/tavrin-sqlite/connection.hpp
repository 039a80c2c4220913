#pragma once
// A thin owner of SQLite connections and prepared statements. Errors are
// values carrying SQLite's own message; inputs always travel as bound
// parameters, never as SQL text. Later libraries reuse these two types for
// every database they open.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace tavrin::sqlite {

// SQLite's primary result codes that callers branch on.
inline constexpr int kOk = 0;
inline constexpr int kBusy = 5;
inline constexpr int kLocked = 6;
inline constexpr int kCorrupt = 11;
inline constexpr int kNotADatabase = 26;

namespace detail {
// Shared between a connection and its statements; lives on the heap so
// that moving the connection keeps the statements' pointer valid.
struct Handle {
  sqlite3* db = nullptr;
  int last_failure_code = kOk;  // primary code of the latest failure
};
}  // namespace detail

class Statement;

class Connection {
 public:
  // Opens (and creates when missing) a database file for reading and
  // writing. Fails with SQLite's message.
  static Result<Connection> open(const std::filesystem::path& path);
  // Opens an existing file read-only; a missing file is an error.
  static Result<Connection> open_read_only(const std::filesystem::path& path);

  Connection(Connection&&) noexcept = default;
  Connection& operator=(Connection&&) noexcept = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Runs fixed SQL text (schema batches, pragmas, transaction control).
  // Never pass text that carries outside input: prepare and bind instead.
  Status execute_batch(std::string_view sql);

  Result<Statement> prepare(std::string_view sql);

  Status set_busy_timeout(std::chrono::milliseconds timeout);

  // True when no transaction is open on the connection.
  bool is_autocommit() const;
  std::int64_t last_insert_rowid() const;
  // Rows changed by the most recent INSERT, UPDATE or DELETE.
  std::int64_t changes() const;

  // Primary result code of the most recent failure reported by this
  // connection or one of its statements (kOk when none yet).
  int last_failure_code() const { return handle_->last_failure_code; }
  void clear_failure_code() { handle_->last_failure_code = kOk; }

  // Rolls back when a transaction is open, ignoring the rollback's own
  // error and keeping last_failure_code() as it was.
  void rollback_quietly();

  // The file name SQLite reports for the "main" schema; empty when none.
  std::string main_file_name() const;

  sqlite3* raw() const { return handle_->db; }

 private:
  explicit Connection(std::unique_ptr<detail::Handle> handle) : handle_(std::move(handle)) {}
  static Result<Connection> open_with_flags(const std::filesystem::path& path, int flags);

  std::unique_ptr<detail::Handle> handle_;
};

// A prepared statement. Parameters are numbered from 1 (?1, ?2, ...);
// columns from 0. The connection must outlive the statement.
class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  Status bind_text(int index, std::string_view value);
  Status bind_int64(int index, std::int64_t value);
  Status bind_null(int index);
  Status bind_optional_text(int index, const std::optional<std::string>& value);
  Status bind_optional_int64(int index, std::optional<std::int64_t> value);

  // Advances to the next row: true when a row is available, false when the
  // statement has finished.
  Result<bool> step();
  // Steps to completion, ignoring rows; returns the number of changed rows.
  Result<std::int64_t> execute();
  // Makes the statement ready to run again; bindings are kept.
  void reset();

  int column_count() const;
  int parameter_count() const;
  // Index of a result column by its name.
  Result<int> column_index(std::string_view name) const;
  bool column_is_null(int column) const;

  // Typed reads: a NULL or a value of another storage class is an error.
  Result<std::int64_t> column_int64(int column) const;
  Result<std::string> column_text(int column) const;
  // NULL reads as none; another storage class is an error.
  Result<std::optional<std::int64_t>> column_optional_int64(int column) const;
  Result<std::optional<std::string>> column_optional_text(int column) const;

  // The same reads by column name.
  Result<std::int64_t> int64_named(std::string_view name) const;
  Result<std::string> text_named(std::string_view name) const;
  Result<std::optional<std::int64_t>> optional_int64_named(std::string_view name) const;
  Result<std::optional<std::string>> optional_text_named(std::string_view name) const;

 private:
  friend class Connection;
  Statement(detail::Handle* handle, sqlite3_stmt* stmt) : handle_(handle), stmt_(stmt) {}
  Error failure(int rc) const;
  Error column_type_error(int column, std::string_view wanted) const;

  detail::Handle* handle_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  // Result column names, read once: rows are decoded by name per row.
  mutable std::vector<std::string> column_names_;
};

// Runs one statement with no parameters and reads the first column of its
// first row as an integer (an error when there is no row).
Result<std::int64_t> query_single_int64(Connection& connection, std::string_view sql);

// "<label> is too large for sqlite INTEGER" when the value does not fit a
// signed 64-bit integer.
Result<std::int64_t> to_sql_integer(std::uint64_t value, std::string_view label);
// "<label> is negative in sqlite state" when the stored value is negative.
Result<std::uint64_t> from_sql_integer(std::int64_t value, std::string_view label);

// The error SQLite reports for a value that a row reader rejects.
Error invalid_query_error();

// Rolls back when a transaction is still open; its own error is ignored.
void rollback_quietly(Connection& connection);

// Whole seconds since the Unix epoch, 0 for a clock before 1970.
std::int64_t unix_seconds_now();
// Milliseconds since the Unix epoch, 0 for a clock before 1970.
std::uint64_t unix_millis_now();

}  // namespace tavrin::sqlite
