#pragma once
// Project configuration.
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

Status clear_tmux_session_setting();
Result<std::string> find_project_root_walk_up(const std::string& start);

}  // namespace tavrin::commands::handlers
