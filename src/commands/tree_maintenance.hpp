#pragma once
// `reliable-sync-status`, `self-install`, `commands`, `hook` and `cleanup`.

#include "commands/arg_builders.hpp"
#include "commands/groups_hook.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kReliableSyncStatusArgs[] = {
    flag("json", "Emit the raw JSON response instead of the human status table"),
    path("project_root", "Project root (default: discovered from the current directory)"),
};
inline constexpr ArgDecl kSelfInstallArgs[] = {
    path("source_root", "Source repo to install from (default: current git root)"),
    path("target_dir", "Target directory for the shared library (default: binary directory)"),
    with_default(text("profile", "CMake build preset used to build the checkout in the isolated worktree"), "release"),
    flag("keep_worktree", "Leave the temporary worktree on disk for debugging"),
};
inline constexpr ArgDecl kCleanupArgs[] = {
    file_arg(),
    with_default(count("timeout", "Timeout waiting for Claude session response (seconds)"), "120"),
    with_default(count("poll_interval", "Polling interval for callback response (milliseconds)"), "1000"),
    with_default(text("fallback_model", "Model for fallback agent (default: sonnet)"), "sonnet"),
};

inline constexpr CommandDecl kReliableSyncStatusCommand{
    .name = "reliable-sync-status", .about = "Show the controller-owned reliable-sync liveness/registration plane",
    .args = kReliableSyncStatusArgs};
inline constexpr CommandDecl kSelfInstallCommand{
    .name = "self-install", .about = "Install this committed checkout from an isolated sibling git worktree",
    .args = kSelfInstallArgs};
inline constexpr CommandDecl kCommandsCommand{
    .name = "commands", .about = "List all available commands as JSON (for editor plugin autocomplete)"};
inline constexpr CommandDecl kHookCommand = group("hook", "Hook system for cross-session coordination", kHookCommands);
inline constexpr CommandDecl kCleanupCommand{
    .name = "cleanup", .about = "Clean up document: compact, prune pending, apply callback results",
    .args = kCleanupArgs};

}  // namespace tavrin::commands::decl
