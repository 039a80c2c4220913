#pragma once
// Help pages, usage lines and the display forms of arguments.

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_view.hpp"

namespace tavrin::cli {

// The long name without dashes ("dry-run"), empty for positionals and
// short-only options.
std::string long_name(const Arg& arg);

// The value name shown in angle brackets ("FILE").
std::string value_name(const Arg& arg);

// The argument as usage lines and errors show it: "--debounce <DEBOUNCE>",
// "--resume [<ID>]", "<FILE>", "-b".
std::string usage_form(const Arg& arg);

// "Usage: tavrin run [OPTIONS] <FILE>" for the command at `path`.
std::string usage_line(const Command& root, const std::vector<std::string_view>& path);

}  // namespace tavrin::cli
