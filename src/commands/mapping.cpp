#include "commands/mapping.hpp"

#include <string>

namespace tavrin::commands {

std::string_view command_name(const CliCommand& command) {
  struct Namer {
    std::string_view operator()(const RunArgs&) const { return "run"; }
    std::string_view operator()(const ClaimsArgs&) const { return "claims"; }
    std::string_view operator()(const LibPathArgs&) const { return "lib-path"; }
    std::string_view operator()(const UnmappedCommand& c) const { return c.name; }
  };
  return std::visit(Namer{}, command);
}

std::expected<Cli, MappingError> commands_from_arg_matches(const cli::Matches& root) {
  const cli::Matches* sub = root.subcommand();
  if (sub == nullptr) return std::unexpected(MappingError{{}, "A subcommand is required but none was given"});
  std::string_view name = sub->command().name;
  if (name == "run") {
    RunArgs run;
    auto file = sub->one("file");
    if (!file) return std::unexpected(MappingError{{"run"}, "the argument 'file' was not provided"});
    run.file = *file;
    run.branch = sub->flag("branch");
    run.agent = sub->one("agent");
    run.model = sub->one("model");
    run.dry_run = sub->flag("dry_run");
    run.no_git = sub->flag("no_git");
    run.force_disk = sub->flag("force_disk");
    return Cli{std::move(run)};
  }
  if (name == "claims") return Cli{ClaimsArgs{}};
  if (name == "lib-path") return Cli{LibPathArgs{}};
  return Cli{UnmappedCommand{name, sub->raw()}};
}

}  // namespace tavrin::commands
