#include "dispatch/handler_workflow.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Result<GcCounts> gc_state_folder(const std::optional<std::string>&, bool, const GcAgePolicy&) {
  return std::unexpected(not_available_here());
}

Status doctor_command(const Doctor&) {
  return std::unexpected(not_available_here());
}

Status autofix_command(const Autofix&) {
  return std::unexpected(not_available_here());
}

Status cleanup_command(const Cleanup&) {
  return std::unexpected(not_available_here());
}

Status gc_libs_command(const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Result<LibraryReloadReport> reload_editor_library() {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
