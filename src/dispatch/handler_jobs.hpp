#pragma once
// Jobs and the code-graph tool.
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

Status jobs_create_command(const jobs::Create& args);
Status jobs_list_command(const std::string& file, bool json);
Status jobs_status_command(const std::string& file, bool json);
Status jobs_collect_command(const jobs::Collect& args);

}  // namespace tavrin::commands::handlers
