#pragma once
// The component model.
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

Status boundary_insert(const std::string& file, const std::optional<std::string>& component);

}  // namespace tavrin::commands::handlers
