#pragma once
// Where a document's project and state live, and under which key its state
// is filed. A project root is a folder that directly holds a `.tavrin`
// directory; the document hash is the SHA-256 hex of the canonical path.
//
// Every operation here is plain path and file-system work: no state, no
// locks, callable from any thread.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-base/file_io.hpp"

namespace tavrin::document {

// The nearest folder at or above `path` that holds a `.tavrin` directory (a
// symbolic link to a directory counts, a plain file does not). A relative
// path is joined onto the current directory; nothing is canonicalized, and
// the result is the ancestor as walked. An existing regular file starts the
// walk at its parent. Never fails: every failure gives none.
std::optional<std::filesystem::path> find_project_root(const std::filesystem::path& path);

// find_project_root of the canonical path; none when `path` cannot be
// canonicalized (for example a document that does not exist yet).
std::optional<std::filesystem::path> find_project_root_canonical(const std::filesystem::path& path);

// The fully resolved absolute path of an existing file, or the error
// "canonicalize document path for hash: <path>" with the system's reason.
Result<std::filesystem::path> canonicalize_document_path(const std::filesystem::path& path);

// The 64-digit SHA-256 hex of the canonical path's text (ill-formed UTF-8
// replaced by U+FFFD). The document must exist.
Result<std::string> document_hash_for_path(const std::filesystem::path& path);

// `<root>/.tavrin/snapshots/<hash>.md`, or the relative
// `.tavrin/snapshots/<hash>.md` when the document has no project root.
Result<std::filesystem::path> snapshot_file_path(const std::filesystem::path& document);

// `<root>/.tavrin/starting`, or `<folder of the document>/.tavrin/starting`
// without a root; none when the document cannot be canonicalized.
std::optional<std::filesystem::path> startup_lock_dir(const std::filesystem::path& document);

// Replaces `target` atomically (see tavrin::write_state_file_atomically),
// creating its missing parent folders first; a failure to create them is
// "failed to create parent dir for <target>".
Status write_state_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// The file's text; none when it does not exist. Any other failure, and
// content that is not valid UTF-8, is an error.
Result<std::optional<std::string>> read_optional_file(const std::filesystem::path& path);

// Reads a document's session id from its frontmatter text. The frontmatter
// reader lives with the frontmatter code; callers pass its session-id
// function (`tavrin::frontmatter::frontmatter_session_id`).
using SessionIdOfText = std::function<std::optional<std::string>(std::string_view document_text)>;

// The session id of the document file: none when the file cannot be read,
// its frontmatter does not parse, or it carries no session id.
std::optional<std::string> read_document_frontmatter_from_file(const std::filesystem::path& path,
                                                               const SessionIdOfText& session_id_of_text);

// `path` relative to `base`, both canonicalized first; `fallback` when either
// cannot be canonicalized or the path does not lie under the base.
std::string relative_path_or_fallback(const std::filesystem::path& path, const std::filesystem::path& base,
                                      std::string_view fallback);

// The document's path relative to its project root with forward slashes
// (`notes/plan.md`); the empty text when it has no project root.
std::string document_relative_path(const std::filesystem::path& document);

// The first Markdown file reference in `text` that resolves, looked up
// against every project root above the document (nearest first), then beside
// the document. Gives an existing file, or a path that does not exist yet
// where a new document would go; none when the text names no other
// document. Fails when a reference matches files under several roots, or
// when a reference that starts with a root's folder name does not resolve.
Result<std::optional<std::filesystem::path>> resolve_project_markdown_references(
    const std::filesystem::path& document, std::string_view text);

}  // namespace tavrin::document
