#pragma once
// Loading the configuration context of a document (the record itself is in
// tavrin-frontmatter). It lives here, beside the loading of the
// configuration, because the document-path code sits below the frontmatter
// code and cannot load a configuration itself.

#include <filesystem>
#include <string>

#include "tavrin-frontmatter/document_config_context.hpp"

namespace tavrin::frontmatter {

// The context of a document path. Never fails: a path that cannot be
// canonicalized is used as given, and a document outside every project gets
// the configuration found from the current folder and an empty path.
DocumentConfigContext load_document_config_context(const std::filesystem::path& document);

}  // namespace tavrin::frontmatter
