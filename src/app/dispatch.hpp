#pragma once
// The dispatch frame: runs exactly one row for the parsed command, after a
// per-user configuration that failed to load has stopped every command.

#include "commands/records.hpp"
#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter/user_config.hpp"

namespace tavrin::app {

Status dispatch_command(commands::CliCommand command, Result<frontmatter::Config> config);

}  // namespace tavrin::app
