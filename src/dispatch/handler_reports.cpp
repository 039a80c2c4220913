#include "dispatch/handler_reports.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status ops_summary_command(const ops::Summary&) {
  return std::unexpected(not_available_here());
}

Status ops_diagnose_command(const ops::Diagnose&) {
  return std::unexpected(not_available_here());
}

Status verify_op_capture_command(const std::string&, bool) {
  return std::unexpected(not_available_here());
}

Status commands_command() {
  return std::unexpected(not_available_here());
}

Status admin_inspect_command(const admin::Inspect&) {
  return std::unexpected(not_available_here());
}

Status admin_list_command(const std::optional<std::string>&, bool) {
  return std::unexpected(not_available_here());
}

Status admin_detect_command(const std::optional<std::string>&, bool) {
  return std::unexpected(not_available_here());
}

Status admin_dashboard_command(const admin::Dashboard&) {
  return std::unexpected(not_available_here());
}

Status admin_queue_command(const AdminQueueRequest&) {
  return std::unexpected(not_available_here());
}

Status admin_reap_command(const std::optional<std::string>&, const std::string&, bool) {
  return std::unexpected(not_available_here());
}

Status admin_reap_actor_command(const admin::Reap&) {
  return std::unexpected(not_available_here());
}

Status admin_handoff_command(const admin::Handoff&) {
  return std::unexpected(not_available_here());
}

Status admin_repair_projection_command(const admin::RepairProjection&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
