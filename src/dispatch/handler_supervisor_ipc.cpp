#include "dispatch/handler_supervisor_ipc.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Result<std::string> supervisor_socket_path(const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

bool supervisor_socket_is_live(const std::string&) {
  return false;
}

}  // namespace tavrin::commands::handlers
