#pragma once
// Three-way merge of a document through `git merge-file`, with the conflicts
// that only come from both sides appending at the same place resolved.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin::markdown_lossless {

struct GitMergeOptions {
  std::string git_program = "git";                     // looked up on PATH
  std::optional<std::filesystem::path> temp_root;      // none: the system's temporary folder
  // Receives the decision line; none: it is written to standard error.
  std::function<void(std::string_view)> notice;
};

// Merges `ours` (the document with the agent's response) and `theirs` (the
// document with the person's edits) against `base`. A clean merge returns
// git's output unchanged; a conflicted one returns it with append-only
// hunks resolved and true conflicts left marked.
Result<std::string> three_way_merge_with_git(std::string_view base, std::string_view ours,
                                             std::string_view theirs, const GitMergeOptions& options = {});

}  // namespace tavrin::markdown_lossless
