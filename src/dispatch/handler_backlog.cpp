#include "dispatch/handler_backlog.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status backlog_command(const Backlog&) {
  return std::unexpected(not_available_here());
}

Status icebox_command(const Icebox&) {
  return std::unexpected(not_available_here());
}

Result<UngateCounts> review_ungate_tasks(const std::string&) {
  return std::unexpected(not_available_here());
}

Result<std::vector<ReviewListItem>> review_list_items(const review::List&) {
  return std::unexpected(not_available_here());
}

Result<uint64_t> run_backlog_command(const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
