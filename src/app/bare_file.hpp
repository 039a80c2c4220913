#pragma once
// `tavrin <FILE>` without a subcommand: shorthand for `tavrin run <FILE>`
// inside a supported agent harness.

#include <string>
#include <vector>

#include "cli/command_view.hpp"

namespace tavrin::app {

// True when argument 1 is to be taken as a document path given without a
// subcommand. `root` is the command tree whose names and aliases win.
bool is_bare_file_invocation(const std::vector<std::string>& argv, const cli::Command& root);

}  // namespace tavrin::app
