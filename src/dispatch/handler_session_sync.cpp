#include "dispatch/handler_session_sync.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status record_rename_debounce(const std::string&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status sync_run(const std::vector<std::string>&, const std::optional<std::string>&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status sync_command(const std::vector<std::string>&, const std::optional<std::string>&, const std::optional<std::string>&, bool) {
  return std::unexpected(not_available_here());
}

Status resync_finish_turn(const std::optional<std::string>&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status resync_detect_issues(const std::optional<std::string>&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
