#include "tavrin-frontmatter-io/document_config_context.hpp"

#include <algorithm>
#include <optional>

#include "tavrin-document-io/document_paths.hpp"
#include "tavrin-document-io/path_text.hpp"
#include "tavrin-frontmatter-io/project_config_io.hpp"

namespace tavrin::frontmatter {

namespace {

// `path` without the leading components equal to those of `root`; none when
// `root` is not a leading part of `path` component by component.
std::optional<fs::path> strip_root_prefix(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (const auto& part : root) {
    if (part.empty()) continue;  // a trailing separator on the root
    if (p == path.end() || *p != part) return std::nullopt;
    ++p;
  }
  fs::path rest;
  for (; p != path.end(); ++p) rest /= *p;
  return rest;
}

}  // namespace

DocumentConfigContext load_document_config_context(const fs::path& document) {
  auto canonical = document::canonicalize_document_path(document);
  const fs::path path = canonical ? *canonical : document;
  DocumentConfigContext context;
  context.config = load_project_config_for(path);
  if (auto root = document::find_project_root(path)) {
    std::string text = document::path_text_lossy(strip_root_prefix(path, *root).value_or(path));
    std::replace(text.begin(), text.end(), '\\', '/');
    context.relative_path = std::move(text);
  }
  return context;
}

}  // namespace tavrin::frontmatter
