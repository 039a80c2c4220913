#pragma once
// The program's whole command tree: the root `tavrin` and its top-level
// commands, declared as constant tables.

#include <string_view>

#include "cli/spec.hpp"

namespace tavrin::commands {

inline constexpr std::string_view kVersion = "0.35.144";

// The root command with the whole tree. Building it is free: the tree is
// static data, so callers may "build" it as often as they like.
const cli::CommandSpec& build_cli_command();

}  // namespace tavrin::commands
