#include "dispatch/handler_start_runtime.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status start_runtime(const StartRequest&) {
  return std::unexpected(not_available_here());
}

Result<bool> resume_id_command(const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

Status turn_status_marker(bool) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
