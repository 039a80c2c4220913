#include "app/dispatch.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::app {

Status dispatch_command(commands::CliCommand command, Result<frontmatter::Config> config) {
  if (!config) return std::unexpected(std::move(config).error());
  return commands::run_dispatch_row(std::move(command), *config);
}

}  // namespace tavrin::app
