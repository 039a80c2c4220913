#include "dispatch/handler_turn_bookkeeping.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Result<CloseoutRecoveryReport> closeout_recovery_retire_stale_capture(const std::string&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
