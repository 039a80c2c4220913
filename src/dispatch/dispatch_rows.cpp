#include "dispatch/dispatch_rows.hpp"

#include <string>

#include "commands/availability.hpp"
#include "dispatch/rows.hpp"

namespace tavrin::commands {
namespace {

// The dispatch runs once per process, on the main thread.
std::string& dispatched_path() {
  static std::string path;
  return path;
}

}  // namespace

Error not_available(std::string_view command_path) {
  return Error("`tavrin " + std::string(command_path) + "` is not available in this build");
}

Error not_available_here() { return not_available(dispatched_path()); }

Status run_dispatch_row(CliCommand command, const frontmatter::Config& config) {
  dispatched_path() = command_path(command);
  return std::visit([&](const auto& record) { return rows::run_row(record, config); }, command);
}

}  // namespace tavrin::commands
