#include "dispatch/handler_queue_commands.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status queue_recover_lost_command(const queue::RecoverLost&) {
  return std::unexpected(not_available_here());
}

Status queue_sync(const std::string&) {
  return std::unexpected(not_available_here());
}

Status orphan_queue_head_strike(const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

Status open_id_head_ack(const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

Status queue_consume_ack_text(const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

Status queue_consume_classify(const std::string&, uint64_t, bool) {
  return std::unexpected(not_available_here());
}

Status queue_noise_prune(const std::string&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
