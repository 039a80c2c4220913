#include "dispatch/handler_commit.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status restore_recovery_checkpoint(const Checkpoint&) {
  return std::unexpected(not_available_here());
}

Status commit_start(const std::string&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
