#pragma once
// The archive index `.tavrin/archive-index.db`: a throw-away SQLite index
// of the compacted-exchange archive files under `.tavrin/archives`, with
// the reading of one archive file, the refresh and rebuild passes, the
// archive writer of exchange compaction, and the two commands that search
// and (re)build it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-sqlite/connection.hpp"

namespace tavrin::sqlite {

struct ArchiveTurn {
  std::string speaker;
  std::string text;
  std::string normalized_text;
  std::int64_t turn_ordinal = 0;

  friend bool operator==(const ArchiveTurn&, const ArchiveTurn&) = default;
};

struct ArchiveRef {
  std::string ref_kind;
  std::string ref_value;

  friend bool operator==(const ArchiveRef&, const ArchiveRef&) = default;
};

struct IndexedArchive {
  std::string archive_path;
  std::string document_path;
  std::string archived_at;
  std::vector<ArchiveTurn> turns;
  std::vector<ArchiveRef> refs;
  std::optional<std::string> session_id;
  std::optional<std::string> component;
  std::optional<std::string> source_snapshot_hash;
  std::uint64_t archive_byte_size = 0;
};

struct ArchivedTurnRow {
  std::int64_t id = 0;
  std::string archive_path;
  std::string document_path;
  std::optional<std::string> session_id;
  std::string archived_at;
  std::int64_t turn_ordinal = 0;
  std::string speaker;
  std::string text;
};

struct ArchiveFrontmatter {
  std::map<std::string, std::string> fields;
  std::string body;
};

// <root>/.tavrin/archive-index.db
std::filesystem::path archive_index_path(const std::filesystem::path& project_root);

// The nearest ancestor of the canonical path (its parent first) that holds
// a `.tavrin` directory.
Result<std::filesystem::path> find_archive_project_root(const std::filesystem::path& path);

// Opens or creates the index and applies its schema.
Result<Connection> open_archive_index(const std::filesystem::path& project_root);

Status store_indexed_archive(Connection& connection, const IndexedArchive& archive);

// YYYYMMDD-HHMMSS in UTC.
std::string archive_timestamp_now();
std::string normalize_archive_text(std::string_view text);
std::string archive_preview(std::string_view text);
std::string archive_turn_heading(std::string_view text, std::string_view label, std::int64_t ordinal);

Result<std::vector<std::string>> load_archive_backlog_refs(Connection& connection, std::int64_t archive_id);
// Reads rows of: archive id, archive path, document path, session id,
// archived-at, turn ordinal, speaker, text.
Result<ArchivedTurnRow> decode_archive_turn_row(const Statement& row);
Result<std::vector<ArchivedTurnRow>> collect_archive_turn_rows(Statement& rows);

std::string archive_relative_path(const std::filesystem::path& path, const std::filesystem::path& project_root);
Result<std::string> archive_document_path(const std::filesystem::path& path, const std::filesystem::path& project_root);

Result<std::vector<std::filesystem::path>> list_archive_files(const std::filesystem::path& project_root);
Result<ArchiveFrontmatter> split_archive_frontmatter(std::string_view text);
std::vector<ArchiveTurn> split_archive_turns(std::string_view body);
std::vector<ArchiveRef> extract_archive_refs(std::string_view body);
std::optional<std::string> archive_source_snapshot_hash(const std::filesystem::path& path);
Result<IndexedArchive> read_archive_file(const std::filesystem::path& path, const std::filesystem::path& project_root);

// Both return the number of archive files found.
Result<std::uint64_t> refresh_archive_index(const std::filesystem::path& project_root);
Result<std::uint64_t> rebuild_archive_index(const std::filesystem::path& project_root);

// Writes the archive of a compaction as `.tavrin/archives/<hash>-<time>.md`
// under the document's project folder and indexes it; an index failure is
// only reported on standard error. `document_hash` is the stem of the
// document's snapshot file ("unknown" when empty). Returns the archive path.
Result<std::filesystem::path> update_archive_index_for_compaction(const std::filesystem::path& project_folder,
                                                                  const std::filesystem::path& document,
                                                                  std::string_view document_hash,
                                                                  std::string_view archive_text);

// `archive-index FILE [--rebuild]`: the line to print on standard output.
Result<std::string> archive_index_command(const std::filesystem::path& file, bool rebuild);

struct ArchiveSearchOptions {
  std::filesystem::path file;
  std::optional<std::string> query;
  std::optional<std::string> backlog_id;
  std::optional<std::string> session;
  std::uint64_t limit = 10;
  bool json = false;
  bool rebuild = false;
};

struct ArchiveSearchHit {
  std::string archive_path;
  std::string document_path;
  std::optional<std::string> session_id;
  std::string archived_at;
  std::string speaker;
  std::int64_t turn_ordinal = 0;
  std::int64_t score = 0;
  std::vector<std::string> ref_hits;
  std::string preview;
};

// Reads a document's `tavrin_session` from its frontmatter: none when the
// frontmatter does not parse or has none; an error ("failed to read
// <path>") when the file cannot be read.
using DocumentSessionReader = std::function<Result<std::optional<std::string>>(const std::filesystem::path& file)>;

// "#" in front unless present; "backlog id cannot be empty" when blank.
Result<std::string> normalize_backlog_ref_id(std::string_view id);

// The ranked hits of an archive search (after refreshing the index).
Result<std::vector<ArchiveSearchHit>> search_archive_index(const ArchiveSearchOptions& options,
                                                           const DocumentSessionReader& read_document_session_id);
// The hits as `archive-search` prints them on standard output.
std::string format_archive_search_hits(const std::vector<ArchiveSearchHit>& hits, bool json);
// `archive-search`: search, then format.
Result<std::string> run_archive_search(const ArchiveSearchOptions& options,
                                       const DocumentSessionReader& read_document_session_id);

}  // namespace tavrin::sqlite
