#pragma once
// `callback`, `session`, `controller` and `admin`: the control-plane groups.

#include "commands/arg_builders.hpp"
#include "commands/groups_admin.hpp"
#include "commands/groups_callback.hpp"
#include "commands/groups_controller.hpp"
#include "commands/groups_session.hpp"

namespace tavrin::commands::decl {

inline constexpr CommandDecl kCallbackCommand =
    group("callback", "Manage bidirectional IPC callbacks", kCallbackCommands);
// `session` alone is a complete command line.
inline constexpr CommandDecl kSessionCommand{
    .name = "session", .about = "Show or change the configured tmux session", .subcommands = kSessionCommands,
    .subcommand_mode = cli::Subcommands::kOptional};
inline constexpr CommandDecl kControllerCommand =
    group("controller", "Manage the project-local controller shell", kControllerCommands);
inline constexpr CommandDecl kAdminCommand =
    group("admin", "Fleet-wide actor admin control plane (`#ipc-admin-api`)", kAdminCommands);

}  // namespace tavrin::commands::decl
