#include "dispatch/handler_state_db.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status archive_index_command(const std::string&, bool) {
  return std::unexpected(not_available_here());
}

Status run_archive_search(const ArchiveSearch&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
