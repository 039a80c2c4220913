#include "dispatch/handler_controller_launch.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status compact_start(const Compact&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
