#pragma once
// Controller launch, hand-off and local compaction.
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

Status compact_start(const Compact& args);

}  // namespace tavrin::commands::handlers
