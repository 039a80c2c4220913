#include "dispatch/handler_controller_server.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status controller_status_command(const controller::Status&) {
  return std::unexpected(not_available_here());
}

Status controller_serve_command(const controller::Serve&) {
  return std::unexpected(not_available_here());
}

Status controller_launch_detached(const controller::LaunchDetached&) {
  return std::unexpected(not_available_here());
}

Status operator_shutdown(const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status controller_restart(const std::optional<std::string>&, bool) {
  return std::unexpected(not_available_here());
}

Result<ReliableSyncStatusReport> reliable_sync_status_query(const std::string&) {
  return std::unexpected(not_available_here());
}

Result<uint64_t> stale_preparing_controller_secs() {
  return std::unexpected(not_available_here());
}

Result<ControllerReapCounts> reap_stale_preparing_controllers(const std::string&, uint64_t, bool, std::string_view) {
  return std::unexpected(not_available_here());
}

Result<ControllerReapCounts> reap_orphaned_preparing_controllers(const std::string&, uint64_t, bool, std::string_view) {
  return std::unexpected(not_available_here());
}

Result<RecycleCounts> recycle_controllers_after_install(bool) {
  return std::unexpected(not_available_here());
}

Result<RecycleCounts> fanout_supervisor_recycle_requests(bool) {
  return std::unexpected(not_available_here());
}

Result<bool> controller_recycle(const std::string&, bool) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
