#pragma once
// Agent hooks and callbacks.
// The dispatch reaches this subsystem through these calls; until the subsystem
// is built each answers that its command is not available in this build.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/records.hpp"
#include "tavrin-base/error.hpp"

namespace tavrin::frontmatter {
struct Config;
}

namespace tavrin::commands::handlers {

struct PendingCallbackSummary {
  std::string doc_path;
  std::vector<std::string> operations;
  std::string urgency;
};

struct CallbackRequest {
  std::string doc_path;
  std::string doc_hash;
  std::vector<std::string> operations;
  std::optional<std::string> context;
  uint64_t created_at = 0;
  uint64_t ttl_secs = 0;
  std::string request_id;
};

Status hook_fire_command(const hook::Fire& args);
Status hook_poll_command(const hook::Poll& args);
Status hook_gc_command(const std::optional<std::string>& root);
Result<std::vector<PendingCallbackSummary>> check_callbacks_command(const std::optional<std::string>& root);
Status codex_user_prompt_submit_hook();
Status codex_stop_hook();
Status coined_id_pre_tool_use_hook();
Status preflight_user_prompt_submit_hook();
Result<CallbackRequest> callback_request_command(const std::string& file, const std::vector<std::string>& operations, const std::optional<std::string>& context, uint64_t ttl);
Result<std::optional<CallbackRequest>> callback_read_command(const std::string& file);
Status callback_respond_command(const callback::Respond& args);
Status callback_gc_command(const std::string& root);

}  // namespace tavrin::commands::handlers
