#pragma once
// Repair and response capture.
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

Result<bool> repair_command(const std::string& file);
Result<std::string> read_response_stdin_or_recover(const std::string& file);

}  // namespace tavrin::commands::handlers
