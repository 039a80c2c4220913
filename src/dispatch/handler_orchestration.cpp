#include "dispatch/handler_orchestration.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status auto_dag_command_document(const std::string&, bool) {
  return std::unexpected(not_available_here());
}

Status parallel_command(const Parallel&, const frontmatter::Config&) {
  return std::unexpected(not_available_here());
}

Status orchestrate_command(const Orchestrate&, const frontmatter::Config&, bool) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
