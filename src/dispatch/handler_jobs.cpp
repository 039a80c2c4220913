#include "dispatch/handler_jobs.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status jobs_create_command(const jobs::Create&) {
  return std::unexpected(not_available_here());
}

Status jobs_list_command(const std::string&, bool) {
  return std::unexpected(not_available_here());
}

Status jobs_status_command(const std::string&, bool) {
  return std::unexpected(not_available_here());
}

Status jobs_collect_command(const jobs::Collect&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
