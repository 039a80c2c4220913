#pragma once
// The program's whole command tree: the root `tavrin` and its top-level
// commands, declared as constant tables.

#include <string_view>

#include "cli/command_view.hpp"

namespace tavrin::commands {

inline constexpr std::string_view kVersion = "0.35.144";

// The root command with the whole tree. Building it is free: the tree is
// flat constant data made while compiling, so callers may "build" it as
// often as they like.
cli::Command build_cli_command();

}  // namespace tavrin::commands
