#pragma once
// Which commands this build can run, and the full path of a parsed command.

#include <string>
#include <vector>

#include "commands/records.hpp"

namespace tavrin::commands {

// The command words of a record below the root: "run", "admin queue pause",
// "session" for `session` alone.
std::string command_path(const CliCommand& command);

// Every runnable command path of the tree whose handler is not built yet, in
// the tree's order; each of them ends with the not-available error.
std::vector<std::string> not_available_commands();

// The list as the README's "Not yet available" section shows it.
std::string not_available_markdown();

}  // namespace tavrin::commands
