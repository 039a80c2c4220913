#include "dispatch/handler_components.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status boundary_insert(const std::string&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
