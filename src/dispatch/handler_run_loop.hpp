#pragma once
// The run loop, the session actor and process ownership.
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

// What `cancel` found.
enum class CancelOutcome { kAbandonedPreflight, kNoOpenCycle, kOwnsRealWork };

Status run_with_queue_continuation(const Run& args, const frontmatter::Config& config);
Result<CancelOutcome> cancel_command(const std::string& file);
Status session_status_command(const std::string& file);
Status session_history_command(const std::string& file);
Status session_attach(const std::string& file, const std::optional<std::string>& pane);
Status session_restart(const std::string& file, bool fresh, bool force, bool agent_only);
Status session_stop_agent(const std::string& file, const std::optional<std::string>& reason);
Status session_clear(const std::string& file);
Status session_interrupt_clear(const std::string& file, bool force);
Status session_cancel_turn(const std::string& file);
Status session_doctor(const std::string& file, bool repair);
Status session_debug_command(const std::optional<std::string>& file, bool json);

}  // namespace tavrin::commands::handlers
