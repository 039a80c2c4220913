#include "dispatch/handler_session_check.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status session_check_command(const std::string&, bool) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
