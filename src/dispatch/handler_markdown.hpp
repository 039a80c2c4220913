#pragma once
// Markdown sections of live and archived responses.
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

Status response_toc_live_entries(const ResponseToc& args);
Status response_fetch_live_sections(const ResponseFetch& args);

}  // namespace tavrin::commands::handlers
