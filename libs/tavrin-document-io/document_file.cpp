#include "tavrin-document-io/document_file.hpp"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "tavrin-base/file_io.hpp"
#include "tavrin-document-io/path_text.hpp"
#include "tavrin-document/line_endings.hpp"

namespace fs = std::filesystem;

namespace tavrin::document {
namespace {

// The kernel's own bound on a chain of links.
constexpr int kMaxLinkHops = 40;

constexpr ReadLimits kDocumentLimits{.regular_file_only = true, .max_bytes = kMaxDocumentBytes};

std::string errno_text(int err) { return std::system_category().message(err); }

bool in_group(gid_t gid) {
  if (getegid() == gid) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = getgroups(count, groups.data());
  if (got <= 0) return false;
  groups.resize(static_cast<std::size_t>(got));
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

}  // namespace

Result<std::string> read_document_file(const fs::path& path) { return read_file(path, kDocumentLimits); }

Result<std::optional<std::string>> read_optional_document_file(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec)) && !ec) return std::optional<std::string>();
  auto text = read_file(path, kDocumentLimits);
  if (text) return std::optional<std::string>(std::move(*text));
  // A dangling link reads as a missing file, as it would for any reader.
  if (!fs::exists(path, ec) && !ec) return std::optional<std::string>();
  return fail(std::move(text).error());
}

Result<fs::path> document_write_target(const fs::path& document) {
  fs::path at = document;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    std::error_code ec;
    fs::path next = fs::read_symlink(at, ec);
    if (ec) return fail(Error(ec.message()).context("failed to follow link " + path_text_lossy(at)));
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return fail(Error(errno_text(ELOOP)).context("failed to follow link " + path_text_lossy(document)));
}

bool mode_lets_write(mode_t mode, uid_t owner_uid, uid_t euid, bool in_owner_group) {
  if (euid == 0) return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  if (euid == owner_uid) return (mode & S_IWUSR) != 0;
  if (in_owner_group) return (mode & S_IWGRP) != 0;
  return (mode & S_IWOTH) != 0;
}

namespace {

// How the replacement of `target` (the end of the document's links) is
// written, or the refusal when this process may not write the document.
Result<AtomicWriteOptions> replacement_options(const fs::path& document, const fs::path& target) {
  AtomicWriteOptions options{.sync_folder = true};
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) {
    if (errno == ENOENT) return options;
    return fail(Error(errno_text(errno)).context("failed to write " + path_text_lossy(document)));
  }
  const std::string shown = path_text_lossy(document);
  if (!S_ISREG(info.st_mode)) return fail(fmt::format("refused to write {}: not a regular file", shown));
  const mode_t bits = info.st_mode & 07777;
  if (!mode_lets_write(bits, info.st_uid, geteuid(), in_group(info.st_gid)))
    return fail(fmt::format("refused to write {}: its permissions ({:04o}) do not let this user write it", shown,
                            static_cast<unsigned>(bits)));
  options.mode = bits;
  options.owner = std::pair{info.st_uid, info.st_gid};
  return options;
}

}  // namespace

Status require_writable_document(const fs::path& document) {
  const fs::path target = TAVRIN_TRY(document_write_target(document));
  TAVRIN_TRY(replacement_options(document, target));
  return {};
}

Status write_document_file(const fs::path& document, std::string_view before, std::string_view after) {
  const fs::path target = TAVRIN_TRY(document_write_target(document));
  const AtomicWriteOptions options = TAVRIN_TRY(replacement_options(document, target));
  const std::string bytes = match_line_endings(before, std::string(after));
  return write_file_atomically(target, bytes, options);
}

}  // namespace tavrin::document
