#pragma once
// The MCP server, the HTTP server and cycle admission.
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

#include <nlohmann/json.hpp>

#include "commands/records.hpp"
#include "tavrin-base/error.hpp"

namespace tavrin::frontmatter {
struct Config;
}

namespace tavrin::commands::handlers {

// The admission record that `admit` prints, members in the record's field
// order.
using AdmitReport = nlohmann::ordered_json;

Result<AdmitReport> admit_command(const std::string& file);
Status mcp_serve_command(const std::optional<std::string>& project_root);
Status serve_command(const Serve& args);

}  // namespace tavrin::commands::handlers
