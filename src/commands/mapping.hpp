#pragma once
// Turns the parser's matches into the typed command records.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "cli/matches.hpp"
#include "commands/records.hpp"

namespace tavrin::commands {

// A mapping failure: the message, and the command path whose usage line the
// report shows.
struct MappingError {
  std::vector<std::string_view> path;
  std::string message;
};

std::expected<Cli, MappingError> commands_from_arg_matches(const cli::Matches& root);

}  // namespace tavrin::commands
