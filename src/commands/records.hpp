#pragma once
// Typed records of a parsed command line.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavrin::commands {

struct RunArgs {
  std::string file;
  bool branch = false;
  std::optional<std::string> agent;
  std::optional<std::string> model;
  bool dry_run = false;
  bool no_git = false;
  bool force_disk = false;
};

struct ClaimsArgs {};
struct LibPathArgs {};

// A command whose record is not built yet: its name and the words given.
struct UnmappedCommand {
  std::string_view name;
  std::vector<std::string> words;
};

using CliCommand = std::variant<RunArgs, ClaimsArgs, LibPathArgs, UnmappedCommand>;

struct Cli {
  CliCommand command;
};

// The top-level command's name as declared ("run", "backlog", ...).
std::string_view command_name(const CliCommand& command);

}  // namespace tavrin::commands
