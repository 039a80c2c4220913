#include "dispatch/handler_diff_prompt.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status diff_command(const std::string&, bool) {
  return std::unexpected(not_available_here());
}

Status prompt_all_command() {
  return std::unexpected(not_available_here());
}

Status prompt_answer_command(const std::string&, uint64_t) {
  return std::unexpected(not_available_here());
}

Status prompt_run_command(const std::string&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
