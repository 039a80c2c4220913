#pragma once
// The configuration context a document's frontmatter is read in: its
// project's configuration and its path inside the project. It lives here,
// beside the loading of the configuration, because the document-path code
// sits below the frontmatter code and cannot load a configuration itself.

#include <filesystem>
#include <string>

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

// The context of a document path. Never fails: a path that cannot be
// canonicalized is used as given, and a document outside every project gets
// the configuration found from the current folder and an empty path.
DocumentConfigContext load_document_config_context(const std::filesystem::path& document);

}  // namespace tavrin::frontmatter
