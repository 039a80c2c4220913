#include "tavrin-ops-log-io/ops_log.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>

#include "tavrin-base/utf8.hpp"
#include "tavrin-document-io/document_file.hpp"
#include "tavrin-document-io/document_paths.hpp"
#include "tavrin-document-io/path_text.hpp"

namespace fs = std::filesystem;

namespace tavrin::ops_log {
namespace {

std::atomic<SessionIdOfText> g_session_reader{nullptr};
std::atomic<TurnOfDocument> g_turn_resolver{nullptr};

template <class V>
class Cache {
 public:
  std::optional<V> find(const fs::path& key) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  void put(const fs::path& key, V value) {
    std::lock_guard lock(mutex_);
    entries_.insert_or_assign(key, std::move(value));
  }

 private:
  std::mutex mutex_;
  std::map<fs::path, V> entries_;  // paths compare component by component
};

// Both caches live for the whole process once first used.
Cache<fs::path>& root_cache() {
  static Cache<fs::path> cache;
  return cache;
}
Cache<std::string>& session_cache() {
  static Cache<std::string> cache;
  return cache;
}

struct TurnScope {
  unsigned depth = 0;
  std::map<fs::path, std::optional<std::string>> turns;
};
thread_local std::optional<TurnScope> t_scope;

// A field value must stay one token on one line: fields are separated by
// blanks and the log is read line by line, so a frontmatter value or file
// name with blanks or control characters could forge fields or lines.
bool safe_field(std::string_view value) {
  for (unsigned char c : value) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return !value.empty();
}

std::optional<std::string> session_id_for(const fs::path& document) {
  std::error_code ec;
  fs::path key = fs::canonical(document, ec);
  if (ec) key = document;
  if (auto cached = session_cache().find(key)) return cached;
  SessionIdOfText reader = g_session_reader.load(std::memory_order_acquire);
  if (!reader) return std::nullopt;
  auto text = document::read_document_file(document);
  if (!text) return std::nullopt;
  auto id = reader(*text);
  if (!id || id->empty()) return std::nullopt;
  session_cache().put(key, *id);
  return id;
}

std::optional<std::string> turn_for(const fs::path& document) {
  if (!t_scope) return resolve_ops_log_turn(document);
  auto it = t_scope->turns.find(document);
  if (it == t_scope->turns.end()) it = t_scope->turns.emplace(document, resolve_ops_log_turn(document)).first;
  return it->second;
}

void append_bytes(const fs::path& log, std::string_view line) {
  int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  while (!line.empty()) {
    ssize_t n = ::write(fd, line.data(), line.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      break;  // a failed write is dropped: logging never fails its caller
    }
    line.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
}

}  // namespace

void install_ops_log_session_reader(SessionIdOfText reader) { g_session_reader.store(reader, std::memory_order_release); }
void install_ops_log_turn_resolver(TurnOfDocument resolver) { g_turn_resolver.store(resolver, std::memory_order_release); }

std::optional<std::string> resolve_ops_log_turn(const fs::path& document) {
  TurnOfDocument resolver = g_turn_resolver.load(std::memory_order_acquire);
  if (!resolver) return std::nullopt;
  auto turn = resolver(document);
  if (!turn || turn->empty()) return std::nullopt;
  return turn;
}

std::string utc_timestamp(std::int64_t unix_seconds) {
  time_t seconds = static_cast<time_t>(unix_seconds < 0 ? 0 : unix_seconds);
  struct tm parts {};
  if (::gmtime_r(&seconds, &parts) == nullptr) return "1970-01-01T00:00:00Z";
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_hour, parts.tm_min, parts.tm_sec);
}

std::optional<std::string> ops_log_stem(const fs::path& document) {
  fs::path name = document.filename();
  if (name.empty() && document.has_relative_path()) name = document.parent_path().filename();
  const std::string& text = name.native();
  if (text.empty() || text == "." || text == ".." || !is_valid_utf8(text)) return std::nullopt;
  std::size_t dot = text.rfind('.');
  if (dot == std::string::npos || dot == 0) return text;
  return text.substr(0, dot);
}

std::string format_ops_log_line(std::string_view timestamp, std::string_view message,
                                const std::optional<std::string>& stem, const std::optional<std::string>& session_id,
                                const std::optional<std::string>& turn_id) {
  std::string line = fmt::format("[{}] {}", timestamp, message);
  if (stem && safe_field(*stem)) line += " doc=" + *stem;
  if (session_id && safe_field(*session_id)) line += " session=" + *session_id;
  if (turn_id && safe_field(*turn_id)) line += " turn=" + *turn_id;
  line += '\n';
  return line;
}

namespace {

std::optional<std::string> session_id_of_text(std::string_view document_text) {
  SessionIdOfText reader = g_session_reader.load(std::memory_order_acquire);
  if (!reader) return std::nullopt;
  auto id = reader(document_text);
  if (!id || id->empty()) return std::nullopt;
  return id;
}

void append_line(const fs::path& document, std::string_view message,
                 const std::function<std::optional<std::string>()>& session_id) {
  auto root = root_cache().find(document);
  if (!root) {
    std::error_code ec;
    fs::path canonical = fs::canonical(document, ec);
    if (ec) return;
    root = document::find_project_root(canonical);
    if (!root) return;
    root_cache().put(document, *root);
  }
  auto stem = ops_log_stem(document);
  auto session = session_id();
  auto turn = turn_for(document);

  fs::path logs = *root / ".tavrin" / "logs";
  std::error_code ec;
  fs::create_directories(logs, ec);
  if (ec) return;
  fs::path log = logs / "ops.log";
  rotate_log_if_large(log);
  std::string line = format_ops_log_line(utc_timestamp(::time(nullptr)), message, stem, session, turn);
  append_bytes(log, line);
}

}  // namespace

void append_ops_log_line(const fs::path& document, std::string_view message) {
  append_line(document, message, [&] { return session_id_for(document); });
}

void append_ops_log_line(const fs::path& document, std::string_view message, std::string_view document_text) {
  append_line(document, message, [&] { return session_id_of_text(document_text); });
}

void enter_ops_log_turn_scope() {
  if (t_scope) {
    ++t_scope->depth;
    return;
  }
  t_scope.emplace();
  t_scope->depth = 1;
}

void leave_ops_log_turn_scope() {
  if (!t_scope) return;
  if (--t_scope->depth == 0) t_scope.reset();
}

void rotate_log_if_large(const fs::path& log_path) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(log_path, ec);
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory) return;
    std::fprintf(stderr, "[ops-log] stat of %s failed: %s\n", document::path_text_lossy(log_path).c_str(),
                 ec.message().c_str());
    return;
  }
  if (size < kLogRotationBytes) return;
  if (!is_valid_utf8(log_path.filename().native())) {
    std::fprintf(stderr, "[ops-log] cannot rotate %s: non-UTF-8 file name\n", document::path_text_lossy(log_path).c_str());
    return;
  }
  fs::path rotated = log_path;
  rotated += ".1";
  fs::rename(log_path, rotated, ec);
  if (ec) {
    std::fprintf(stderr, "[ops-log] rotation of %s -> %s failed: %s\n", document::path_text_lossy(log_path).c_str(),
                 document::path_text_lossy(rotated).c_str(), ec.message().c_str());
  }
}

Result<std::optional<OpsLogText>> read_ops_log_text(const fs::path& document) {
  std::error_code ec;
  fs::path canonical = fs::canonical(document, ec);
  if (ec) return std::optional<OpsLogText>();
  auto root = document::find_project_root(canonical);
  if (!root) return std::optional<OpsLogText>();
  auto text = TAVRIN_TRY(document::read_optional_file(*root / ".tavrin" / "logs" / "ops.log"));
  if (!text) return std::optional<OpsLogText>();
  return std::optional<OpsLogText>(OpsLogText{canonical, document::path_text_lossy(document), std::move(*text)});
}

}  // namespace tavrin::ops_log
