#include "tavrin-sqlite/archive_index.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "tavrin-base/file_io.hpp"
#include "tavrin-base/text_lines.hpp"
#include "tavrin-base/utf8.hpp"
#include "tavrin-base/white_space.hpp"
#include "tavrin-document-io/path_text.hpp"
#include "tavrin-document/compact_timestamp.hpp"

namespace tavrin::sqlite {

namespace {

constexpr std::string_view kArchiveIndexSchema = R"sql(
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS archives (
  id INTEGER PRIMARY KEY,
  archive_path TEXT NOT NULL UNIQUE,
  document_path TEXT NOT NULL,
  session_id TEXT,
  component TEXT,
  archived_at TEXT NOT NULL,
  source_snapshot_hash TEXT,
  archive_byte_size INTEGER NOT NULL,
  indexed_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS archive_turns (
  id INTEGER PRIMARY KEY,
  archive_id INTEGER NOT NULL REFERENCES archives(id) ON DELETE CASCADE,
  turn_ordinal INTEGER NOT NULL,
  speaker TEXT NOT NULL,
  text TEXT NOT NULL,
  normalized_text TEXT NOT NULL,
  UNIQUE(archive_id, turn_ordinal, speaker)
);
CREATE TABLE IF NOT EXISTS archive_refs (
  archive_id INTEGER NOT NULL REFERENCES archives(id) ON DELETE CASCADE,
  ref_kind TEXT NOT NULL,
  ref_value TEXT NOT NULL,
  UNIQUE(archive_id, ref_kind, ref_value)
);
CREATE INDEX IF NOT EXISTS idx_archive_turns_normalized_text ON archive_turns(normalized_text);
CREATE INDEX IF NOT EXISTS idx_archive_refs_lookup ON archive_refs(ref_kind, ref_value);
CREATE INDEX IF NOT EXISTS idx_archives_document_archived_at ON archives(document_path, archived_at DESC);
)sql";

constexpr std::string_view kArchiveIndexReset = R"sql(
DROP TABLE IF EXISTS archive_refs;
DROP TABLE IF EXISTS archive_turns;
DROP TABLE IF EXISTS archives;
)sql";

std::vector<std::string_view> split_whitespace(std::string_view text) {
  std::vector<std::string_view> words;
  for (;;) {
    text = trim_start_white_space(text);
    if (text.empty()) return words;
    std::size_t end = find_white_space(text);
    words.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return words;
    text.remove_prefix(end);
  }
}

std::string_view trim(std::string_view text) { return trim_white_space(text); }

// Bytes taken by the first `count` characters (an invalid byte counts as one).
std::size_t prefix_bytes(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < text.size(); ++n) {
    std::size_t length = utf8_sequence_length(text, at);
    at += length == 0 ? 1 : length;
  }
  return at;
}

bool is_ref_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Exchange-section split: the preamble, the response sections (each from
// its "Re:" heading) and, after the first boundary marker line, the tail.
struct BoundarySplit {
  std::string preamble;
  std::vector<std::string> sections;
};

BoundarySplit lines_after_boundary_marker(std::string_view body) {
  BoundarySplit split;
  std::string* current = &split.preamble;
  for (std::string_view line : split_lines(body)) {
    if (starts_with(line, "<!-- agent:boundary:")) break;
    if (starts_with(line, "## Re:") || starts_with(line, "### Re:") || starts_with(line, "#### Re:")) {
      split.sections.emplace_back();
      current = &split.sections.back();
    }
    *current += line;
    *current += '\n';
  }
  return split;
}

ArchiveTurn make_turn(std::string speaker, std::string_view text, std::int64_t ordinal) {
  std::string trimmed(trim(text));
  std::string normalized = normalize_archive_text(trimmed);
  return ArchiveTurn{std::move(speaker), std::move(trimmed), std::move(normalized), ordinal};
}

std::optional<std::string> field(const ArchiveFrontmatter& frontmatter, const std::string& key) {
  auto found = frontmatter.fields.find(key);
  if (found == frontmatter.fields.end()) return std::nullopt;
  return found->second;
}

IndexedArchive build_indexed_archive(const ArchiveFrontmatter& frontmatter, const std::filesystem::path& path,
                                     const std::filesystem::path& project_root, std::size_t byte_size,
                                     const std::string& default_document_path) {
  IndexedArchive archive;
  archive.archive_path = archive_relative_path(path, project_root);
  archive.document_path = field(frontmatter, "document").value_or(default_document_path);
  archive.session_id = field(frontmatter, "session");
  archive.component = field(frontmatter, "component");
  archive.archived_at = field(frontmatter, "archived_at").value_or(archive_timestamp_now());
  archive.turns = split_archive_turns(frontmatter.body);
  archive.refs = extract_archive_refs(frontmatter.body);
  archive.source_snapshot_hash = archive_source_snapshot_hash(path);
  archive.archive_byte_size = byte_size;
  return archive;
}

Result<std::uint64_t> index_archive_files(Connection& connection, const std::filesystem::path& project_root) {
  auto files = TAVRIN_TRY(list_archive_files(project_root));
  for (const auto& file : files) {
    IndexedArchive archive = TAVRIN_TRY(read_archive_file(file, project_root));
    TAVRIN_TRY(store_indexed_archive(connection, archive));
  }
  return static_cast<std::uint64_t>(files.size());
}

}  // namespace

std::filesystem::path archive_index_path(const std::filesystem::path& project_root) {
  return project_root / ".tavrin" / "archive-index.db";
}

Result<std::filesystem::path> find_archive_project_root(const std::filesystem::path& path) {
  std::error_code ec;
  auto canonical = std::filesystem::canonical(path, ec);
  if (ec) return fail(Error(ec.message()).context(fmt::format("failed to canonicalize {}", path.string())));
  auto current = canonical.parent_path();
  for (;;) {
    if (std::filesystem::is_directory(current / ".tavrin", ec)) return current;
    auto parent = current.parent_path();
    if (parent.empty() || parent == current) break;
    current = std::move(parent);
  }
  return fail(fmt::format("failed to find project root for {}", path.string()));
}

Result<Connection> open_archive_index(const std::filesystem::path& project_root) {
  auto path = archive_index_path(project_root);
  Connection connection = TAVRIN_TRY_CTX(Connection::open(path), fmt::format("failed to open {}", path.string()));
  TAVRIN_TRY(connection.set_busy_timeout(std::chrono::milliseconds(5000)));
  TAVRIN_TRY(connection.execute_batch(kArchiveIndexSchema));
  return connection;
}

Status store_indexed_archive(Connection& connection, const IndexedArchive& archive) {
  std::int64_t size = TAVRIN_TRY(to_sql_integer(archive.archive_byte_size, "archive byte size"));
  {
    Statement upsert = TAVRIN_TRY(connection.prepare(
        "INSERT INTO archives (archive_path, document_path, session_id, component, archived_at, "
        "source_snapshot_hash, archive_byte_size, indexed_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
        "ON CONFLICT(archive_path) DO UPDATE SET document_path = excluded.document_path, "
        "session_id = excluded.session_id, component = excluded.component, archived_at = excluded.archived_at, "
        "source_snapshot_hash = excluded.source_snapshot_hash, archive_byte_size = excluded.archive_byte_size, "
        "indexed_at = excluded.indexed_at"));
    TAVRIN_TRY(upsert.bind_text(1, archive.archive_path));
    TAVRIN_TRY(upsert.bind_text(2, archive.document_path));
    TAVRIN_TRY(upsert.bind_optional_text(3, archive.session_id));
    TAVRIN_TRY(upsert.bind_optional_text(4, archive.component));
    TAVRIN_TRY(upsert.bind_text(5, archive.archived_at));
    TAVRIN_TRY(upsert.bind_optional_text(6, archive.source_snapshot_hash));
    TAVRIN_TRY(upsert.bind_int64(7, size));
    TAVRIN_TRY(upsert.bind_text(8, archive_timestamp_now()));
    TAVRIN_TRY(upsert.execute());
  }
  std::int64_t id = 0;
  {
    Statement select = TAVRIN_TRY(connection.prepare("SELECT id FROM archives WHERE archive_path = ?1"));
    TAVRIN_TRY(select.bind_text(1, archive.archive_path));
    if (!TAVRIN_TRY(select.step())) return fail("Query returned no rows");
    id = TAVRIN_TRY(select.column_int64(0));
  }
  for (std::string_view sql : {std::string_view("DELETE FROM archive_turns WHERE archive_id = ?1"),
                               std::string_view("DELETE FROM archive_refs WHERE archive_id = ?1")}) {
    Statement remove = TAVRIN_TRY(connection.prepare(sql));
    TAVRIN_TRY(remove.bind_int64(1, id));
    TAVRIN_TRY(remove.execute());
  }
  {
    Statement insert = TAVRIN_TRY(connection.prepare(
        "INSERT INTO archive_turns (archive_id, turn_ordinal, speaker, text, normalized_text) "
        "VALUES (?1, ?2, ?3, ?4, ?5)"));
    for (const auto& turn : archive.turns) {
      TAVRIN_TRY(insert.bind_int64(1, id));
      TAVRIN_TRY(insert.bind_int64(2, turn.turn_ordinal));
      TAVRIN_TRY(insert.bind_text(3, turn.speaker));
      TAVRIN_TRY(insert.bind_text(4, turn.text));
      TAVRIN_TRY(insert.bind_text(5, turn.normalized_text));
      TAVRIN_TRY(insert.execute());
      insert.reset();
    }
  }
  {
    Statement insert = TAVRIN_TRY(connection.prepare(
        "INSERT OR IGNORE INTO archive_refs (archive_id, ref_kind, ref_value) VALUES (?1, ?2, ?3)"));
    for (const auto& ref : archive.refs) {
      TAVRIN_TRY(insert.bind_int64(1, id));
      TAVRIN_TRY(insert.bind_text(2, ref.ref_kind));
      TAVRIN_TRY(insert.bind_text(3, ref.ref_value));
      TAVRIN_TRY(insert.execute());
      insert.reset();
    }
  }
  return {};
}

std::string archive_timestamp_now() {
  const std::time_t now = std::time(nullptr);
  return document::format_utc_timestamp(now < 0 ? 0 : static_cast<std::uint64_t>(now));
}

std::string normalize_archive_text(std::string_view text) {
  std::string out;
  for (std::string_view word : split_whitespace(text)) {
    if (!out.empty()) out += ' ';
    out += ascii_lowercase(word);
  }
  return out;
}

std::string archive_preview(std::string_view text) {
  std::string normalized = normalize_archive_text(text);
  if (prefix_bytes(normalized, 120) == normalized.size()) return normalized;
  return normalized.substr(0, prefix_bytes(normalized, 117)) + "...";
}

std::string archive_turn_heading(std::string_view text, std::string_view label, std::int64_t ordinal) {
  for (std::string_view line : split_lines(text)) {
    std::string_view trimmed = trim(line);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return fmt::format("{} turn #{}", label, ordinal);
}

Result<std::vector<std::string>> load_archive_backlog_refs(Connection& connection, std::int64_t archive_id) {
  Statement statement = TAVRIN_TRY(connection.prepare(
      "SELECT ref_value FROM archive_refs WHERE archive_id = ?1 AND ref_kind = 'backlog_id' ORDER BY ref_value"));
  TAVRIN_TRY(statement.bind_int64(1, archive_id));
  std::vector<std::string> values;
  while (TAVRIN_TRY(statement.step())) values.push_back(TAVRIN_TRY(statement.column_text(0)));
  return values;
}

Result<ArchivedTurnRow> decode_archive_turn_row(const Statement& row) {
  ArchivedTurnRow decoded;
  decoded.id = TAVRIN_TRY(row.column_int64(0));
  decoded.archive_path = TAVRIN_TRY(row.column_text(1));
  decoded.document_path = TAVRIN_TRY(row.column_text(2));
  decoded.session_id = TAVRIN_TRY(row.column_optional_text(3));
  decoded.archived_at = TAVRIN_TRY(row.column_text(4));
  decoded.turn_ordinal = TAVRIN_TRY(row.column_int64(5));
  decoded.speaker = TAVRIN_TRY(row.column_text(6));
  decoded.text = TAVRIN_TRY(row.column_text(7));
  return decoded;
}

Result<std::vector<ArchivedTurnRow>> collect_archive_turn_rows(Statement& rows) {
  std::vector<ArchivedTurnRow> collected;
  while (TAVRIN_TRY(rows.step())) collected.push_back(TAVRIN_TRY(decode_archive_turn_row(rows)));
  return collected;
}

std::string archive_relative_path(const std::filesystem::path& path, const std::filesystem::path& project_root) {
  std::filesystem::path relative = path;
  auto root_it = project_root.begin();
  auto path_it = path.begin();
  while (root_it != project_root.end() && path_it != path.end() && *root_it == *path_it) {
    ++root_it;
    ++path_it;
  }
  if (root_it == project_root.end() || (std::next(root_it) == project_root.end() && root_it->empty())) {
    relative.clear();
    for (; path_it != path.end(); ++path_it) relative /= *path_it;
  }
  std::string text = document::path_text_lossy(relative);
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

Result<std::string> archive_document_path(const std::filesystem::path& path, const std::filesystem::path& project_root) {
  std::error_code ec;
  auto canonical = std::filesystem::canonical(path, ec);
  if (ec) return fail(Error(ec.message()).context(fmt::format("failed to canonicalize {}", path.string())));
  return archive_relative_path(canonical, project_root);
}

Result<std::vector<std::filesystem::path>> list_archive_files(const std::filesystem::path& project_root) {
  auto folder = project_root / ".tavrin" / "archives";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return std::vector<std::filesystem::path>();
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return fail(Error(ec.message()).context(fmt::format("failed to read {}", folder.string())));
  std::vector<std::filesystem::path> files;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return fail(ec.message());
    const auto& entry = *it;
    std::string name = entry.path().filename().string();
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.substr(dot + 1) != "md") continue;
    std::error_code kind_ec;
    if (entry.is_directory(kind_ec)) continue;
    files.push_back(entry.path());
  }
  if (ec) return fail(ec.message());
  std::sort(files.begin(), files.end());
  return files;
}

Result<ArchiveFrontmatter> split_archive_frontmatter(std::string_view text) {
  if (!starts_with(text, "---\n")) return fail("archive missing frontmatter header");
  std::size_t close = text.find("\n---\n", 4);
  if (close == std::string_view::npos) return fail("archive missing closing frontmatter delimiter");
  ArchiveFrontmatter frontmatter;
  std::string_view header = text.substr(4, close - 4);
  std::size_t start = 0;
  while (start <= header.size()) {
    std::size_t end = header.find('\n', start);
    std::string_view line = header.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    auto colon = line.find(':');
    if (colon != std::string_view::npos) {
      frontmatter.fields[std::string(trim(line.substr(0, colon)))] = std::string(trim(line.substr(colon + 1)));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  frontmatter.body = std::string(trim(text.substr(close + 5)));
  return frontmatter;
}

std::vector<ArchiveTurn> split_archive_turns(std::string_view body) {
  std::vector<ArchiveTurn> turns;
  bool in_fence = false;
  std::optional<std::string> speaker;
  std::string buffer;
  std::int64_t ordinal = 1;
  auto finish = [&]() {
    if (speaker) {
      std::string_view trimmed = trim(buffer);
      if (!trimmed.empty()) turns.push_back(make_turn(*speaker, trimmed, ordinal++));
    }
    buffer.clear();
  };
  for (std::string_view line : split_lines(body)) {
    if (line.size() >= 3 && starts_with(line, "```")) in_fence = !in_fence;
    if (!in_fence && (line == "## User" || line == "## Assistant")) {
      finish();
      speaker = line == "## User" ? "user" : "assistant";
      continue;
    }
    if (speaker) {
      buffer += line;
      buffer += '\n';
    }
  }
  finish();
  if (!turns.empty()) return turns;

  BoundarySplit split = lines_after_boundary_marker(body);
  ordinal = 1;
  if (!split.sections.empty()) {
    if (!trim(split.preamble).empty()) turns.push_back(make_turn("assistant", split.preamble, ordinal++));
    for (const auto& section : split.sections) {
      if (!trim(section).empty()) turns.push_back(make_turn("assistant", section, ordinal++));
    }
  } else if (!trim(body).empty()) {
    turns.push_back(make_turn("assistant", body, ordinal++));
  }
  return turns;
}

std::vector<ArchiveRef> extract_archive_refs(std::string_view body) {
  std::set<std::pair<std::string, std::string>> found;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '#' || (i > 0 && body[i - 1] == '#')) continue;
    std::size_t end = i + 1;
    while (end < body.size() && is_ref_char(body[end])) ++end;
    if (end == i + 1) continue;
    found.emplace("backlog_id", std::string(body.substr(i, end - i)));
    i = end - 1;
  }
  constexpr std::string_view kStrip = "\"'(),.`";
  for (std::string_view word : split_whitespace(body)) {
    while (!word.empty() && kStrip.find(word.front()) != std::string_view::npos) word.remove_prefix(1);
    while (!word.empty() && kStrip.find(word.back()) != std::string_view::npos) word.remove_suffix(1);
    if (word.find('/') != std::string_view::npos && word.size() >= 3 && word.substr(word.size() - 3) == ".md") {
      found.emplace("plan_path", std::string(word));
    }
  }
  std::vector<ArchiveRef> refs;
  for (const auto& [kind, value] : found) refs.push_back({kind, value});
  return refs;
}

std::optional<std::string> archive_source_snapshot_hash(const std::filesystem::path& path) {
  std::string stem = path.stem().string();
  if (stem.empty() || !tavrin::is_valid_utf8(stem)) return std::nullopt;
  std::size_t n = 0;
  while (n < stem.size() && is_hex(stem[n])) ++n;
  if (n == 0) return std::nullopt;
  return stem.substr(0, n);
}

Result<IndexedArchive> read_archive_file(const std::filesystem::path& path, const std::filesystem::path& project_root) {
  auto context = fmt::format("failed to read {}", path.string());
  std::string text = TAVRIN_TRY_CTX(tavrin::read_file(path), context);
  if (!tavrin::is_valid_utf8(text)) return fail(Error("stream did not contain valid UTF-8").context(context));
  ArchiveFrontmatter frontmatter = TAVRIN_TRY(split_archive_frontmatter(text));
  return build_indexed_archive(frontmatter, path, project_root, text.size(), "<unknown>");
}

Result<std::uint64_t> refresh_archive_index(const std::filesystem::path& project_root) {
  Connection connection = TAVRIN_TRY(open_archive_index(project_root));
  return index_archive_files(connection, project_root);
}

Result<std::uint64_t> rebuild_archive_index(const std::filesystem::path& project_root) {
  Connection connection = TAVRIN_TRY(open_archive_index(project_root));
  TAVRIN_TRY(connection.execute_batch(kArchiveIndexReset));
  TAVRIN_TRY(connection.execute_batch(kArchiveIndexSchema));
  return index_archive_files(connection, project_root);
}

namespace {

Status index_compaction_archive(const std::filesystem::path& document, const std::filesystem::path& archive_path) {
  auto root = TAVRIN_TRY(find_archive_project_root(document));
  Connection connection = TAVRIN_TRY(open_archive_index(root));
  auto context = fmt::format("failed to read {}", archive_path.string());
  std::string text = TAVRIN_TRY_CTX(tavrin::read_file(archive_path), context);
  if (!tavrin::is_valid_utf8(text)) return fail(Error("stream did not contain valid UTF-8").context(context));
  ArchiveFrontmatter frontmatter = TAVRIN_TRY(split_archive_frontmatter(text));
  std::string default_document = TAVRIN_TRY(archive_document_path(document, root));
  IndexedArchive archive = build_indexed_archive(frontmatter, archive_path, root, text.size(), default_document);
  return store_indexed_archive(connection, archive);
}

}  // namespace

Result<std::filesystem::path> update_archive_index_for_compaction(const std::filesystem::path& project_folder,
                                                                  const std::filesystem::path& document,
                                                                  std::string_view document_hash,
                                                                  std::string_view archive_text) {
  std::string stem = document_hash.empty() || !tavrin::is_valid_utf8(document_hash) ? "unknown"
                                                                                     : std::string(document_hash);
  // The stem names a file: anything but a plain hash is replaced.
  if (stem.find('/') != std::string::npos || stem.find('\\') != std::string::npos || stem.find("..") != std::string::npos)
    stem = "unknown";
  auto folder = project_folder / ".tavrin" / "archives";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(Error(ec.message()).context(fmt::format("failed to create {}", folder.string())));
  auto archive_path = folder / fmt::format("{}-{}.md", stem, archive_timestamp_now());
  auto written = tavrin::write_state_file_atomically(archive_path, archive_text);
  if (!written) {
    return fail(std::move(written).error().context(fmt::format("failed to write {}", archive_path.string())));
  }
  auto indexed = index_compaction_archive(document, archive_path);
  if (!indexed) {
    std::fprintf(stderr, "[compact] warning: archive index update failed for %s: %s\n", archive_path.c_str(),
                 indexed.error().single_line().c_str());
  }
  return archive_path;
}

Result<std::string> archive_index_command(const std::filesystem::path& file, bool rebuild) {
  auto root = TAVRIN_TRY(find_archive_project_root(file));
  std::uint64_t count = rebuild ? TAVRIN_TRY(rebuild_archive_index(root)) : TAVRIN_TRY(refresh_archive_index(root));
  return fmt::format("{} archive(s) indexed into {}\n", count, archive_index_path(root).string());
}

Result<std::string> normalize_backlog_ref_id(std::string_view id) {
  std::string_view trimmed = trim(id);
  if (trimmed.empty()) return fail("backlog id cannot be empty");
  if (trimmed.front() == '#') return std::string(trimmed);
  return "#" + std::string(trimmed);
}

Result<std::vector<ArchiveSearchHit>> search_archive_index(const ArchiveSearchOptions& options,
                                                           const DocumentSessionReader& read_document_session_id) {
  if (!options.query && !options.backlog_id && !options.session) {
    return fail("archive-search requires --query, --id, or --session");
  }
  auto root = TAVRIN_TRY(find_archive_project_root(options.file));
  if (options.rebuild) {
    TAVRIN_TRY(rebuild_archive_index(root));
  } else {
    TAVRIN_TRY(refresh_archive_index(root));
  }
  std::string current_document = TAVRIN_TRY(archive_document_path(options.file, root));
  std::optional<std::string> current_session = TAVRIN_TRY(read_document_session_id(options.file));
  Connection connection = TAVRIN_TRY(open_archive_index(root));

  std::optional<std::string> query;
  if (options.query) query = normalize_archive_text(*options.query);
  std::optional<std::string> ref_id;
  if (options.backlog_id) ref_id = TAVRIN_TRY(normalize_backlog_ref_id(*options.backlog_id));

  Statement statement = TAVRIN_TRY(connection.prepare(
      "SELECT a.id, a.archive_path, a.document_path, a.session_id, a.archived_at, t.turn_ordinal, t.speaker, t.text, "
      "t.normalized_text FROM archive_turns t JOIN archives a ON a.id = t.archive_id "
      "WHERE (?1 IS NULL OR instr(t.normalized_text, ?1) > 0) AND (?2 IS NULL OR a.session_id = ?2) "
      "AND (?3 IS NULL OR EXISTS (SELECT 1 FROM archive_refs r WHERE r.archive_id = a.id "
      "AND r.ref_kind = 'backlog_id' AND r.ref_value = ?3)) "
      "ORDER BY a.archived_at DESC, t.turn_ordinal DESC"));
  TAVRIN_TRY(statement.bind_optional_text(1, query));
  TAVRIN_TRY(statement.bind_optional_text(2, options.session));
  TAVRIN_TRY(statement.bind_optional_text(3, ref_id));
  std::vector<ArchivedTurnRow> rows = TAVRIN_TRY(collect_archive_turn_rows(statement));

  Statement refs = TAVRIN_TRY(connection.prepare(
      "SELECT ref_value FROM archive_refs WHERE archive_id = ?1 AND ref_kind = 'backlog_id' AND ref_value = ?2 "
      "ORDER BY ref_value"));
  std::vector<ArchiveSearchHit> hits;
  for (const auto& row : rows) {
    ArchiveSearchHit hit;
    hit.archive_path = row.archive_path;
    hit.document_path = row.document_path;
    hit.session_id = row.session_id;
    hit.archived_at = row.archived_at;
    hit.speaker = row.speaker;
    hit.turn_ordinal = row.turn_ordinal;
    if (ref_id) {
      TAVRIN_TRY(refs.bind_int64(1, row.id));
      TAVRIN_TRY(refs.bind_text(2, *ref_id));
      while (TAVRIN_TRY(refs.step())) hit.ref_hits.push_back(TAVRIN_TRY(refs.column_text(0)));
      refs.reset();
    }
    if (query && normalize_archive_text(row.text).find(*query) != std::string::npos) hit.score += 40;
    if (ref_id && !hit.ref_hits.empty()) hit.score += 100;
    if (row.document_path == current_document) hit.score += 30;
    if (row.session_id && current_session && *row.session_id == *current_session) hit.score += 15;
    hit.preview = archive_preview(row.text);
    hits.push_back(std::move(hit));
  }
  std::stable_sort(hits.begin(), hits.end(), [](const ArchiveSearchHit& a, const ArchiveSearchHit& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.archived_at != b.archived_at) return a.archived_at > b.archived_at;
    return a.turn_ordinal < b.turn_ordinal;
  });
  if (hits.size() > options.limit) hits.resize(options.limit);
  return hits;
}

std::string format_archive_search_hits(const std::vector<ArchiveSearchHit>& hits, bool json) {
  if (json) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& hit : hits) {
      nlohmann::ordered_json item;
      item["archive_path"] = hit.archive_path;
      item["document_path"] = hit.document_path;
      item["session_id"] = hit.session_id ? nlohmann::ordered_json(*hit.session_id) : nlohmann::ordered_json(nullptr);
      item["archived_at"] = hit.archived_at;
      item["speaker"] = hit.speaker;
      item["turn_ordinal"] = hit.turn_ordinal;
      item["score"] = hit.score;
      item["ref_hits"] = hit.ref_hits;
      item["preview"] = hit.preview;
      array.push_back(std::move(item));
    }
    return array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  }
  if (hits.empty()) return "No archive hits.\n";
  std::string out;
  for (const auto& hit : hits) {
    out += fmt::format("{} score={} [{} #{}] {}", hit.archived_at, hit.score, hit.speaker, hit.turn_ordinal,
                       hit.archive_path);
    if (!hit.ref_hits.empty()) {
      out += " refs=";
      for (std::size_t i = 0; i < hit.ref_hits.size(); ++i) {
        if (i > 0) out += ',';
        out += hit.ref_hits[i];
      }
    }
    out += "\n  ";
    out += hit.preview;
    out += '\n';
  }
  return out;
}

Result<std::string> run_archive_search(const ArchiveSearchOptions& options,
                                       const DocumentSessionReader& read_document_session_id) {
  auto hits = TAVRIN_TRY(search_archive_index(options, read_document_session_id));
  return format_archive_search_hits(hits, options.json);
}

}  // namespace tavrin::sqlite
