#include "tavrin-document-io/document_paths.hpp"

#include <fmt/format.h>

#include <system_error>
#include <vector>

#include "tavrin-base/utf8.hpp"
#include "tavrin-document-io/document_file.hpp"
#include "tavrin-document-io/path_text.hpp"
#include "tavrin-document/markdown_reference.hpp"
#include "tavrin-hash/digest.hpp"

namespace fs = std::filesystem;

namespace tavrin::document {
namespace {

// The path without its last component, ignoring a trailing separator; none
// for the empty path and for the file-system root.
std::optional<fs::path> parent_of(fs::path path) {
  while (!path.empty() && !path.has_filename() && path.has_relative_path()) path = path.parent_path();
  if (path.empty() || !path.has_relative_path()) return std::nullopt;
  return path.parent_path();
}

bool is_dir(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path.empty() ? fs::path(".") : path, ec);
}

bool holds_state_folder(const fs::path& folder) { return is_dir(folder / ".tavrin"); }

std::optional<fs::path> canonical_or_none(const fs::path& path) {
  std::error_code ec;
  fs::path out = fs::canonical(path.empty() ? fs::path(".") : path, ec);
  if (ec) return std::nullopt;
  return out;
}

fs::path canonical_or_same(const fs::path& path) { return canonical_or_none(path).value_or(path); }

// Component-wise prefix strip; none when `path` does not lie under `base`.
std::optional<fs::path> strip_prefix(const fs::path& path, const fs::path& base) {
  auto p = path.begin();
  for (auto b = base.begin(); b != base.end(); ++b, ++p) {
    if (b->empty()) continue;  // a trailing separator of the base
    if (p == path.end() || *p != *b) return std::nullopt;
  }
  fs::path rest;
  for (; p != path.end(); ++p) rest /= *p;
  return rest;
}

bool same_components(const fs::path& a, const fs::path& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

std::string first_component(const std::string& reference) {
  fs::path ref(reference);
  return ref.begin() == ref.end() ? std::string() : ref.begin()->native();
}

}  // namespace

std::optional<fs::path> find_project_root(const fs::path& path) {
  fs::path absolute = path;
  if (!absolute.is_absolute()) {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (ec) return std::nullopt;
    absolute = cwd / path;
  }
  std::optional<fs::path> folder = absolute;
  std::error_code ec;
  if (fs::is_regular_file(absolute, ec)) {
    folder = parent_of(absolute);
    if (!folder) return std::nullopt;
  }
  while (folder) {
    if (holds_state_folder(*folder)) return *folder;
    folder = parent_of(*folder);
  }
  return std::nullopt;
}

std::optional<fs::path> find_project_root_canonical(const fs::path& path) {
  auto canonical = canonical_or_none(path);
  if (!canonical) return std::nullopt;
  return find_project_root(*canonical);
}

Result<fs::path> canonicalize_document_path(const fs::path& path) {
  std::error_code ec;
  fs::path out = fs::canonical(path, ec);
  if (ec) {
    return fail(Error(ec.message()).context("canonicalize document path for hash: " + path_text_lossy(path)));
  }
  return out;
}

Result<std::string> document_hash_for_path(const fs::path& path) {
  fs::path canonical = TAVRIN_TRY(canonicalize_document_path(path));
  return hash::sha256_hex(path_text_lossy(canonical));
}

Result<fs::path> snapshot_file_path(const fs::path& document) {
  fs::path canonical = TAVRIN_TRY(canonicalize_document_path(document));
  std::string name = hash::sha256_hex(path_text_lossy(canonical)) + ".md";
  auto root = find_project_root(canonical);
  fs::path base = root ? *root : fs::path();
  return base / ".tavrin" / "snapshots" / name;
}

std::optional<fs::path> startup_lock_dir(const fs::path& document) {
  auto canonical = canonical_or_none(document);
  if (!canonical) return std::nullopt;
  if (auto root = find_project_root(*canonical)) return *root / ".tavrin" / "starting";
  auto parent = parent_of(*canonical);
  if (!parent) return std::nullopt;
  return *parent / ".tavrin" / "starting";
}

Status write_state_file_atomically(const fs::path& target, std::string_view bytes) {
  fs::path parent = target.parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) {
      return fail(Error(ec.message()).context("failed to create parent dir for " + path_text_lossy(target)));
    }
  }
  return ::tavrin::write_state_file_atomically(target, bytes);
}

Result<std::optional<std::string>> read_optional_file(const fs::path& path) {
  auto text = TAVRIN_TRY(read_file_if_exists(path));
  if (text && !is_valid_utf8(*text)) {
    return fail(Error("stream did not contain valid UTF-8").context("failed to read " + path_text_lossy(path)));
  }
  return text;
}

std::optional<std::string> read_document_frontmatter_from_file(const fs::path& path,
                                                               const SessionIdOfText& session_id_of_text) {
  auto text = read_optional_document_file(path);
  if (!text || !*text || !is_valid_utf8(**text)) return std::nullopt;
  return session_id_of_text(**text);
}

std::string relative_path_or_fallback(const fs::path& path, const fs::path& base, std::string_view fallback) {
  auto canonical_path = canonical_or_none(path);
  auto canonical_base = canonical_or_none(base);
  if (!canonical_path || !canonical_base) return std::string(fallback);
  auto relative = strip_prefix(*canonical_path, *canonical_base);
  if (!relative) return std::string(fallback);
  return path_text_lossy(*relative);
}

std::string document_relative_path(const fs::path& document) {
  fs::path canonical = canonical_or_same(document);
  auto root = find_project_root(canonical);
  if (!root) return {};
  fs::path relative = strip_prefix(canonical, *root).value_or(canonical);
  std::string text = path_text_lossy(relative);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

Result<std::optional<fs::path>> resolve_project_markdown_references(const fs::path& document,
                                                                    std::string_view text) {
  fs::path canonical_document = canonical_or_same(document);

  // Every project root above the document, nearest first, walking the path
  // as written (the empty path stands for the current folder).
  std::vector<fs::path> roots;
  std::optional<fs::path> folder = is_dir(document) ? std::optional<fs::path>(document) : parent_of(document);
  while (folder) {
    if (holds_state_folder(*folder)) roots.push_back(canonical_or_same(folder->empty() ? fs::path(".") : *folder));
    folder = parent_of(*folder);
  }
  std::optional<fs::path> document_parent = parent_of(document);
  fs::path document_folder = document_parent ? *document_parent : fs::path(".");

  for (const std::string& reference : markdown_reference_pieces(text)) {
    fs::path ref(reference);
    std::string head = first_component(reference);
    bool prefixed = false;
    if (!ref.is_absolute() && head != "." && head != ".." && !head.empty()) {
      for (const auto& root : roots) prefixed = prefixed || root.filename().native() == head;
    }

    std::vector<fs::path> candidates;
    if (ref.is_absolute()) {
      candidates.push_back(ref);
    } else {
      fs::path remainder;
      for (auto it = std::next(ref.begin()); it != ref.end(); ++it) remainder /= *it;
      if (!remainder.empty()) {
        for (const auto& root : roots) {
          if (root.filename().native() == head) candidates.push_back(root / remainder);
        }
      }
      for (const auto& root : roots) candidates.push_back(root / ref);
      candidates.push_back(document_folder / ref);
    }

    std::vector<fs::path> hits;
    std::optional<fs::path> first_missing;
    bool self_reference = false;
    for (const auto& candidate : candidates) {
      fs::path resolved = canonical_or_same(candidate);
      if (same_components(resolved, canonical_document)) {
        self_reference = true;
        continue;
      }
      std::error_code ec;
      if (fs::exists(resolved, ec)) {
        bool seen = false;
        for (const auto& hit : hits) seen = seen || same_components(hit, resolved);
        if (!seen) hits.push_back(resolved);
      } else if (!first_missing) {
        first_missing = resolved;
      }
    }

    if (hits.size() >= 2) {
      std::string listed;
      for (const auto& hit : hits) {
        if (!listed.empty()) listed += ", ";
        listed += path_text_lossy(hit);
      }
      return fail(fmt::format("ambiguous markdown reference `{}` from {} matched multiple project roots: {}",
                              reference, path_text_lossy(document), listed));
    }
    if (hits.size() == 1) return std::optional<fs::path>(hits.front());
    if (prefixed) {
      return fail(fmt::format(
          "project-prefixed markdown reference `{}` from {} did not resolve to an existing file (first candidate: {})",
          reference, path_text_lossy(document), first_missing ? path_text_lossy(*first_missing) : reference));
    }
    if (self_reference) continue;
    if (first_missing) return std::optional<fs::path>(*first_missing);
  }
  return std::optional<fs::path>();
}

}  // namespace tavrin::document
