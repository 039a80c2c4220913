#include "tavrin-element-io/committed_exchange.hpp"

#include "tavrin-element/component_hashes.hpp"
#include "tavrin-git-io/git_paths.hpp"

namespace tavrin::element {

bool committed_exchange_has_escaped_markers(const std::filesystem::path& document) {
  auto head = git::git_show_file_at_rev(document, "HEAD");
  if (!head || !*head) return false;
  return exchange_has_escaped_markers(**head);
}

}  // namespace tavrin::element
