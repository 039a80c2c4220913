#include "dispatch/handler_preflight.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status preflight_entry(const std::string&, bool) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
