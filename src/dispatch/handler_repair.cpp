#include "dispatch/handler_repair.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Result<bool> repair_command(const std::string&) {
  return std::unexpected(not_available_here());
}

Result<std::string> read_response_stdin_or_recover(const std::string&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
