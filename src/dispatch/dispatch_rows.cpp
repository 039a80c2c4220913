#include "dispatch/dispatch_rows.hpp"

#include <string>

#include "app/inline_rows.hpp"

namespace tavrin::commands {

Error not_available(std::string_view command_path) {
  return Error("`tavrin " + std::string(command_path) + "` is not available in this build");
}

Status run_dispatch_row(CliCommand command, const frontmatter::Config&) {
  if (std::holds_alternative<ClaimsArgs>(command)) return app::run_claims_row();
  if (std::holds_alternative<LibPathArgs>(command)) return app::run_lib_path_row();
  return std::unexpected(not_available(command_name(command)));
}

}  // namespace tavrin::commands
