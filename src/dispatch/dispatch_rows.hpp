#pragma once
// The dispatch rows: one per top-level command, each moving the record's
// arguments into its handler and treating the result as its row says.

#include "commands/records.hpp"
#include "tavrin-base/error.hpp"

namespace tavrin::frontmatter {
struct Config;
}

namespace tavrin::commands {

// Runs the row of `command`. The per-user configuration has loaded.
Status run_dispatch_row(CliCommand command, const frontmatter::Config& config);

// The error of a command whose handler is not built yet.
Error not_available(std::string_view command_path);

}  // namespace tavrin::commands
