#pragma once
// Help pages, usage lines and the display forms of arguments.

#include <string>
#include <string_view>
#include <vector>

#include "cli/spec.hpp"

namespace tavrin::cli {

// The long name without dashes ("dry-run"), empty for positionals and
// short-only options.
std::string long_name(const ArgSpec& arg);

// The value name shown in angle brackets ("FILE").
std::string value_name(const ArgSpec& arg);

// The argument as usage lines and errors show it: "--debounce <DEBOUNCE>",
// "--resume [<ID>]", "<FILE>", "-b".
std::string usage_form(const ArgSpec& arg);

// "Usage: tavrin run [OPTIONS] <FILE>" for the command at `path`.
std::string usage_line(const CommandSpec& root, const std::vector<std::string_view>& path);

}  // namespace tavrin::cli
