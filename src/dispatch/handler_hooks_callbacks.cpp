#include "dispatch/handler_hooks_callbacks.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status hook_fire_command(const hook::Fire&) {
  return std::unexpected(not_available_here());
}

Status hook_poll_command(const hook::Poll&) {
  return std::unexpected(not_available_here());
}

Status hook_gc_command(const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Result<std::vector<PendingCallbackSummary>> check_callbacks_command(const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status codex_user_prompt_submit_hook() {
  return std::unexpected(not_available_here());
}

Status codex_stop_hook() {
  return std::unexpected(not_available_here());
}

Status coined_id_pre_tool_use_hook() {
  return std::unexpected(not_available_here());
}

Status preflight_user_prompt_submit_hook() {
  return std::unexpected(not_available_here());
}

Result<CallbackRequest> callback_request_command(const std::string&, const std::vector<std::string>&, const std::optional<std::string>&, uint64_t) {
  return std::unexpected(not_available_here());
}

Result<std::optional<CallbackRequest>> callback_read_command(const std::string&) {
  return std::unexpected(not_available_here());
}

Status callback_respond_command(const callback::Respond&) {
  return std::unexpected(not_available_here());
}

Status callback_gc_command(const std::string&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
