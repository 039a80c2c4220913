#pragma once
// Diffs and the permission prompts of a harness.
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

Status diff_command(const std::string& file, bool wait);
Status prompt_all_command();
Status prompt_answer_command(const std::string& file, uint64_t answer);
Status prompt_run_command(const std::string& file);

}  // namespace tavrin::commands::handlers
