#include "dispatch/handler_projections.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status outline_command(const std::string&, bool) {
  return std::unexpected(not_available_here());
}

bool document_frontmatter_readable(const std::string&) {
  return false;
}

}  // namespace tavrin::commands::handlers
