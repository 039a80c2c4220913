#include "dispatch/handler_routing.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status route_command(const Route&) {
  return std::unexpected(not_available_here());
}

Status claim_bind_pane_and_scaffold(const Claim&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
