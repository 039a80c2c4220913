#pragma once
// Reading and replacing a person's document. Every command that reads a
// document whole goes through read_document_file, and every command that
// rewrites one holds its DocumentLock across the read, the change and
// write_document_file.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin::document {

// A document larger than this is refused when it is read.
inline constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t{256} << 20;

// The document's bytes. A path that is not a regular file (a device, a FIFO,
// a folder) or a file above kMaxDocumentBytes is refused with
// "failed to read <path>" and the reason, before its content is read.
Result<std::string> read_document_file(const std::filesystem::path& path);

// As read_document_file; none when the file does not exist.
Result<std::optional<std::string>> read_optional_document_file(const std::filesystem::path& path);

// The file a write of `document` replaces: the path itself, or, when it is
// a symbolic link, the end of its chain of links (which need not exist yet).
Result<std::filesystem::path> document_write_target(const std::filesystem::path& document);

// Whether a file of `mode` owned by `owner_uid` is meant to be written by a
// process with effective user `euid` (`in_owner_group`: the file's group is
// one of the process's groups). The permission bits of the
// process's class decide; for the superuser, whom the system never stops,
// the file must grant write permission to someone, so a read-only file
// stays read-only.
bool mode_lets_write(mode_t mode, uid_t owner_uid, uid_t euid, bool in_owner_group);

// The refusal write_document_file would give (a document that exists but is
// no regular file, or that this process may not write), checked before a
// command changes anything, so that a refused command leaves no side file
// (a done archive) changed either. A missing document passes.
Status require_writable_document(const std::filesystem::path& document);

// Replaces the document with `after` so that readers see the old or the new
// text in full: written through symbolic links to their final target (the
// link stays), with the old file's permission bits and owner, and flushed
// to disk with its folder before it returns. When `before` (the text the
// change started from) uses CRLF line endings, so do the lines the change
// inserted. A document this process may not write is refused with
// "refused to write <path>: ..." and left as it was.
Status write_document_file(const std::filesystem::path& document, std::string_view before, std::string_view after);

}  // namespace tavrin::document
