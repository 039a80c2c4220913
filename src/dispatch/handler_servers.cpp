#include "dispatch/handler_servers.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Result<AdmitReport> admit_command(const std::string&) {
  return std::unexpected(not_available_here());
}

Status mcp_serve_command(const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status serve_command(const Serve&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
