#pragma once
// Rules and lint.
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

Status audit_docs_command(const std::optional<std::string>& root);

// The harness named on the command line, in its canonical spelling; none for
// a name that is not a supported harness.
std::optional<std::string_view> parse_harness_name(std::string_view name);

}  // namespace tavrin::commands::handlers
