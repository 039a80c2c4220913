#pragma once
// Orchestration and the auto-DAG.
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

Status auto_dag_command_document(const std::string& file, bool json);
Status parallel_command(const Parallel& args, const frontmatter::Config& config);
Status orchestrate_command(const Orchestrate& args, const frontmatter::Config& config, bool called_by_parallel);

}  // namespace tavrin::commands::handlers
