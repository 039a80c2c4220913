#include "dispatch/handler_project_config.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status clear_tmux_session_setting() {
  return std::unexpected(not_available_here());
}

Result<std::string> find_project_root_walk_up(const std::string&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
