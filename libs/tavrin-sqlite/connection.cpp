#include "tavrin-sqlite/connection.hpp"

#include <sqlite3.h>

#include <fmt/format.h>

#include <chrono>
#include <limits>

namespace tavrin::sqlite {

namespace {

std::string message_of(sqlite3* db, int rc) {
  if (db != nullptr) {
    const char* text = sqlite3_errmsg(db);
    if (text != nullptr && *text != '\0') return text;
  }
  return sqlite3_errstr(rc);
}

int primary(int rc) { return rc & 0xff; }

const char* storage_class_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    case SQLITE_BLOB: return "Blob";
    default: return "Null";
  }
}

}  // namespace

Result<Connection> Connection::open_with_flags(const std::filesystem::path& path, int flags) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  auto handle = std::make_unique<detail::Handle>();
  handle->db = db;
  if (rc != SQLITE_OK) {
    std::string text = message_of(db, rc);
    sqlite3_close_v2(db);
    handle->db = nullptr;
    return fail(std::move(text));
  }
  sqlite3_extended_result_codes(db, 1);
  return Connection(std::move(handle));
}

Result<Connection> Connection::open(const std::filesystem::path& path) {
  return open_with_flags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
}

Result<Connection> Connection::open_read_only(const std::filesystem::path& path) {
  return open_with_flags(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
}

Connection::~Connection() {
  if (handle_ && handle_->db != nullptr) sqlite3_close_v2(handle_->db);
}

Status Connection::execute_batch(std::string_view sql) {
  std::string text(sql);
  char* err = nullptr;
  int rc = sqlite3_exec(handle_->db, text.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string message = err != nullptr ? err : message_of(handle_->db, rc);
    sqlite3_free(err);
    handle_->last_failure_code = primary(rc);
    return fail(std::move(message));
  }
  return {};
}

Result<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(handle_->db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    handle_->last_failure_code = primary(rc);
    sqlite3_finalize(stmt);
    return fail(message_of(handle_->db, rc));
  }
  return Statement(handle_.get(), stmt);
}

Status Connection::set_busy_timeout(std::chrono::milliseconds timeout) {
  auto ms = timeout.count();
  if (ms < 0) ms = 0;
  if (ms > std::numeric_limits<int>::max()) ms = std::numeric_limits<int>::max();
  int rc = sqlite3_busy_timeout(handle_->db, static_cast<int>(ms));
  if (rc != SQLITE_OK) {
    handle_->last_failure_code = primary(rc);
    return fail(message_of(handle_->db, rc));
  }
  return {};
}

bool Connection::is_autocommit() const { return sqlite3_get_autocommit(handle_->db) != 0; }

std::int64_t Connection::last_insert_rowid() const { return sqlite3_last_insert_rowid(handle_->db); }

std::int64_t Connection::changes() const { return sqlite3_changes64(handle_->db); }

std::string Connection::main_file_name() const {
  const char* name = sqlite3_db_filename(handle_->db, "main");
  return name != nullptr ? std::string(name) : std::string();
}

Statement::Statement(Statement&& other) noexcept
    : handle_(other.handle_), stmt_(other.stmt_), column_names_(std::move(other.column_names_)) {
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    handle_ = other.handle_;
    stmt_ = other.stmt_;
    column_names_ = std::move(other.column_names_);
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Error Statement::failure(int rc) const {
  handle_->last_failure_code = primary(rc);
  return Error(message_of(handle_->db, rc));
}

Error Statement::column_type_error(int column, std::string_view wanted) const {
  const char* name = sqlite3_column_name(stmt_, column);
  return Error(fmt::format("invalid column type {} at index: {}, name: {} (expected {})",
                           storage_class_name(sqlite3_column_type(stmt_, column)), column,
                           name != nullptr ? name : "?", wanted));
}

Status Statement::bind_text(int index, std::string_view value) {
  int rc = sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) return fail(failure(rc));
  return {};
}

Status Statement::bind_int64(int index, std::int64_t value) {
  int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) return fail(failure(rc));
  return {};
}

Status Statement::bind_null(int index) {
  int rc = sqlite3_bind_null(stmt_, index);
  if (rc != SQLITE_OK) return fail(failure(rc));
  return {};
}

Status Statement::bind_optional_text(int index, const std::optional<std::string>& value) {
  return value ? bind_text(index, *value) : bind_null(index);
}

Status Statement::bind_optional_int64(int index, std::optional<std::int64_t> value) {
  return value ? bind_int64(index, *value) : bind_null(index);
}

Result<bool> Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Error error = failure(rc);
  sqlite3_reset(stmt_);
  return fail(std::move(error));
}

Result<std::int64_t> Statement::execute() {
  for (;;) {
    bool row = TAVRIN_TRY(step());
    if (!row) break;
  }
  return sqlite3_changes64(handle_->db);
}

void Statement::reset() { sqlite3_reset(stmt_); }

int Statement::column_count() const { return sqlite3_column_count(stmt_); }

int Statement::parameter_count() const { return sqlite3_bind_parameter_count(stmt_); }

Result<int> Statement::column_index(std::string_view name) const {
  if (column_names_.empty()) {
    int count = sqlite3_column_count(stmt_);
    column_names_.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const char* column = sqlite3_column_name(stmt_, i);
      column_names_.emplace_back(column != nullptr ? column : "");
    }
  }
  for (std::size_t i = 0; i < column_names_.size(); ++i) {
    if (column_names_[i] == name) return static_cast<int>(i);
  }
  return fail(fmt::format("invalid column name: {}", name));
}

bool Statement::column_is_null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

Result<std::int64_t> Statement::column_int64(int column) const {
  if (column < 0 || column >= column_count()) return fail(fmt::format("invalid column index: {}", column));
  if (sqlite3_column_type(stmt_, column) != SQLITE_INTEGER) return fail(column_type_error(column, "Integer"));
  return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, column));
}

Result<std::string> Statement::column_text(int column) const {
  if (column < 0 || column >= column_count()) return fail(fmt::format("invalid column index: {}", column));
  if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) return fail(column_type_error(column, "Text"));
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  int size = sqlite3_column_bytes(stmt_, column);
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

Result<std::optional<std::int64_t>> Statement::column_optional_int64(int column) const {
  if (column >= 0 && column < column_count() && column_is_null(column)) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(TAVRIN_TRY(column_int64(column)));
}

Result<std::optional<std::string>> Statement::column_optional_text(int column) const {
  if (column >= 0 && column < column_count() && column_is_null(column)) return std::optional<std::string>();
  return std::optional<std::string>(TAVRIN_TRY(column_text(column)));
}

Result<std::int64_t> Statement::int64_named(std::string_view name) const {
  return column_int64(TAVRIN_TRY(column_index(name)));
}
Result<std::string> Statement::text_named(std::string_view name) const {
  return column_text(TAVRIN_TRY(column_index(name)));
}
Result<std::optional<std::int64_t>> Statement::optional_int64_named(std::string_view name) const {
  return column_optional_int64(TAVRIN_TRY(column_index(name)));
}
Result<std::optional<std::string>> Statement::optional_text_named(std::string_view name) const {
  return column_optional_text(TAVRIN_TRY(column_index(name)));
}

Result<std::int64_t> query_single_int64(Connection& connection, std::string_view sql) {
  Statement statement = TAVRIN_TRY(connection.prepare(sql));
  bool row = TAVRIN_TRY(statement.step());
  if (!row) return fail("query returned no rows");
  return statement.column_int64(0);
}

Result<std::int64_t> to_sql_integer(std::uint64_t value, std::string_view label) {
  if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return fail(fmt::format("{} is too large for sqlite INTEGER", label));
  return static_cast<std::int64_t>(value);
}

Result<std::uint64_t> from_sql_integer(std::int64_t value, std::string_view label) {
  if (value < 0) return fail(fmt::format("{} is negative in sqlite state", label));
  return static_cast<std::uint64_t>(value);
}

Error invalid_query_error() { return Error("Query is not valid for the stored row"); }

void rollback_quietly(Connection& connection) { connection.rollback_quietly(); }

void Connection::rollback_quietly() {
  if (is_autocommit()) return;
  // The rollback's own outcome must not mask the failure being reported.
  int saved = handle_->last_failure_code;
  (void)execute_batch("ROLLBACK");
  handle_->last_failure_code = saved;
}

std::int64_t unix_seconds_now() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return seconds < 0 ? 0 : static_cast<std::int64_t>(seconds);
}

std::uint64_t unix_millis_now() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace tavrin::sqlite
