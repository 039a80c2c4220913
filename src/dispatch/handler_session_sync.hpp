#pragma once
// Session sync and resync.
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

#include "tavrin-base/error.hpp"

namespace tavrin::frontmatter {
struct Config;
}

namespace tavrin::commands::handlers {

Status record_rename_debounce(const std::string& focus, const std::optional<std::string>& window);
Status sync_run(const std::vector<std::string>& columns, const std::optional<std::string>& window, const std::optional<std::string>& focus);
Status sync_command(const std::vector<std::string>& columns, const std::optional<std::string>& window, const std::optional<std::string>& focus, bool exact_visible);
Status resync_finish_turn(const std::optional<std::string>& file, const std::optional<std::string>& session);
Status resync_detect_issues(const std::optional<std::string>& file, const std::optional<std::string>& session);

}  // namespace tavrin::commands::handlers
