#include "dispatch/handler_watch_plan_stream.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status stop_watch_daemon() {
  return std::unexpected(not_available_here());
}

Status watch_daemon_status() {
  return std::unexpected(not_available_here());
}

Status watch_command(uint64_t, uint32_t) {
  return std::unexpected(not_available_here());
}

Status plan_command(const std::string&) {
  return std::unexpected(not_available_here());
}

Status stream_generation_start(const StreamOptions&, std::shared_ptr<StreamGeneration>) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
