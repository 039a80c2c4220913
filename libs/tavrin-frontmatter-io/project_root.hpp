#pragma once
// Finding the project root (the folder that holds a `.tavrin` directory)
// from the current folder, a given folder or a document, each with the
// fallback its callers need.

#include <filesystem>
#include <functional>
#include <optional>

#include "tavrin-base/error.hpp"
#include "tavrin-document-io/document_paths.hpp"

namespace tavrin::frontmatter {

namespace fs = std::filesystem;

// The plain walk to the nearest `.tavrin` is the document library's.
using ::tavrin::document::find_project_root;
using ::tavrin::document::find_project_root_canonical;

// An explicit non-empty root unchanged; else the walk from the current folder.
Result<fs::path> find_project_root_from_cwd(const std::optional<fs::path>& explicit_root);
// The walk from the current folder.
Result<fs::path> find_state_root_from_cwd();
// The walk from `start` (canonicalised); else `start` itself when it holds a
// `.git` entry or any `.tavrin` entry.
Result<fs::path> find_project_root_walk_up(const std::optional<fs::path>& start);
// The `.tavrin` root or git's top-level folder of a document; never fails.
fs::path resolve_document_project_root(const fs::path& document);
// The `.tavrin` root of the canonical document, else its canonical folder.
Result<fs::path> canonical_document_root(const fs::path& document);
// An explicit root, else the document's root, else find_project_root_from_cwd.
Result<fs::path> resolve_project_root(const std::optional<fs::path>& explicit_root,
                                      const std::optional<fs::path>& document);

// `git rev-parse --show-toplevel` in `folder`; none when git prints nothing.
std::optional<fs::path> git_show_toplevel(const fs::path& folder);

// Resolves a Markdown file reference seen from a document (supplied by the
// document layer, which owns that resolution).
using MarkdownReferenceResolver =
    std::function<Result<std::optional<fs::path>>(const fs::path& document, std::string_view text)>;

// The configured bug-report target document of the document's project.
Result<std::optional<fs::path>> resolve_bug_target_document(const fs::path& document,
                                                            const MarkdownReferenceResolver& resolve);

}  // namespace tavrin::frontmatter
