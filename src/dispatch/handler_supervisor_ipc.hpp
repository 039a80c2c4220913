#pragma once
// Supervisor IPC: the supervisor socket of a document.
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

Result<std::string> supervisor_socket_path(const std::string& project_root, const std::string& file);
bool supervisor_socket_is_live(const std::string& socket_path);

}  // namespace tavrin::commands::handlers
