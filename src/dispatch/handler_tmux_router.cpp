#include "dispatch/handler_tmux_router.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status focus_pane(const std::string&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status focus_command(const std::string&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
