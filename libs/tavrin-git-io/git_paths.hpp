#pragma once
// Which repository and work tree hold a document, and the document's text at
// a revision. Every lookup runs git afresh (argument vectors, never a shell).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "tavrin-base/error.hpp"

namespace tavrin::git {

struct RepositoryLocation {
  std::filesystem::path root;
  std::filesystem::path document;  // absolute, except in the last fallback
};

struct NestedToplevel {
  std::filesystem::path folder;
  bool nested = false;  // a work tree inside the root (a submodule)
};

// The trimmed output of `git rev-parse --show-toplevel` run in the folder;
// none when git cannot start or prints nothing.
std::optional<std::filesystem::path> git_show_toplevel(const std::filesystem::path& folder);

// The superproject's root (else the toplevel, else the fallback) for an
// absolute document path.
RepositoryLocation git_show_superproject_root(const std::filesystem::path& document,
                                              const std::filesystem::path& fallback);

// The repository a document belongs to; the superproject wins over a
// submodule. Never fails.
RepositoryLocation resolve_git_repo_and_path(const std::filesystem::path& document);

// The work tree that really tracks the document: a submodule inside the root,
// or the root itself.
NestedToplevel git_toplevel_for_path(const std::filesystem::path& root, const std::filesystem::path& document);

// The document's text at the revision; none when git refuses (not committed,
// no repository). Fails only when git cannot be started.
Result<std::optional<std::string>> git_show_file_at_rev(const std::filesystem::path& document,
                                                        const std::string& revision);

// Whether git, run in the document's folder (the current folder for a
// relative path), exits cleanly for `rev-parse --is-inside-work-tree`.
bool git_is_inside_work_tree(const std::filesystem::path& document);

// Seconds since 1970 of the committer time of the newest commit that touched
// the document; none when git fails or knows no such commit. Fails only when
// git cannot be started.
Result<std::optional<std::uint64_t>> git_last_commit_time(const std::filesystem::path& document);

// Components equal, `/` and `\` both separating.
bool paths_equal(const std::filesystem::path& a, const std::filesystem::path& b);
// The components of `base` are a prefix of those of `path`.
bool path_is_inside(const std::filesystem::path& path, const std::filesystem::path& base);

}  // namespace tavrin::git
