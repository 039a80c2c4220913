#include "dispatch/handler_run_loop.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status run_with_queue_continuation(const Run&, const frontmatter::Config&) {
  return std::unexpected(not_available_here());
}

Result<CancelOutcome> cancel_command(const std::string&) {
  return std::unexpected(not_available_here());
}

Status session_status_command(const std::string&) {
  return std::unexpected(not_available_here());
}

Status session_history_command(const std::string&) {
  return std::unexpected(not_available_here());
}

Status session_attach(const std::string&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status session_restart(const std::string&, bool, bool, bool) {
  return std::unexpected(not_available_here());
}

Status session_stop_agent(const std::string&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status session_clear(const std::string&) {
  return std::unexpected(not_available_here());
}

Status session_interrupt_clear(const std::string&, bool) {
  return std::unexpected(not_available_here());
}

Status session_cancel_turn(const std::string&) {
  return std::unexpected(not_available_here());
}

Status session_doctor(const std::string&, bool) {
  return std::unexpected(not_available_here());
}

Status session_debug_command(const std::optional<std::string>&, bool) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
