#pragma once
// The configuration context a document's frontmatter is read in: its
// project's configuration and its path inside the project, and the
// frontmatter read that resolves the document's SSH targets with it.
// Loading the context from the file system is tavrin-frontmatter-io's.

#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"
#include "tavrin-frontmatter/project_config.hpp"

namespace tavrin::frontmatter {

struct DocumentConfigContext {
  // The configuration of the document's project (load_project_config_for).
  ProjectConfig config;
  // The document's path under its project root with "/" separators
  // ("notes/plan.md"); empty when the document has no project root.
  std::string relative_path;

  bool operator==(const DocumentConfigContext&) const = default;
};

// Reads the frontmatter as parse_document_frontmatter does, then resolves
// `required_ssh_targets` against the project's [ssh] section. Errors are
// the reader's own message (no diagnostic frame) or an SSH resolution error
// naming the document by its project-relative path.
Result<ParsedFrontmatter> parse_document_frontmatter_with_context(std::string_view text,
                                                                  const DocumentConfigContext& context);

// Whether the record sets any of the keys that only a session document
// carries: the session id, `resume`, `agent`, and every `tavrin_` key (the
// deprecated `tavrin_mode` and a non-empty `tavrin_pipeline` included).
bool frontmatter_marks_session_document(const Frontmatter& fm);

}  // namespace tavrin::frontmatter
