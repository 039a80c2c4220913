#pragma once
// `session`: the configured tmux session and the actor of one document.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr std::string_view kRestartFreshHelp =
    "Request a fresh restart instead of the default continue-mode restart";
inline constexpr std::string_view kRestartForceHelp =
    "Bypass stale busy-state refusal and request supervisor-mediated restart";

inline constexpr ArgDecl kSessionSetArgs[] = {text_positional("name", "Target tmux session name (e.g., \"5\")")};
inline constexpr ArgDecl kSessionFileArgs[] = {file_arg()};
inline constexpr ArgDecl kSessionAttachArgs[] = {
    file_arg(),
    text("pane", "Explicit tmux pane ID (defaults to the current pane when inside tmux)"),
};
inline constexpr ArgDecl kSessionRestartArgs[] = {
    file_arg(),
    flag("fresh", kRestartFreshHelp),
    flag("force", kRestartForceHelp),
};
inline constexpr ArgDecl kSessionStopAgentArgs[] = {
    file_arg(),
    text("reason", "Optional human-readable reason recorded for observability"),
};
inline constexpr ArgDecl kSessionClearArgs[] = {positional("file", "Optional path to the session document", false)};
inline constexpr ArgDecl kSessionInterruptClearArgs[] = {
    file_arg(),
    flag("force", "Kill the bound pane/supervisor and clear registry state when normal interrupt-clear cannot settle"),
};
inline constexpr ArgDecl kSessionDoctorArgs[] = {
    file_arg(),
    flag("repair", "Escalate into the explicit repair path before re-checking status"),
};
inline constexpr ArgDecl kSessionDebugArgs[] = {
    positional("file",
               "Optional path to a document whose project to inspect (defaults to the current working directory's "
               "project root)",
               false),
    flag("human", "Emit a human-readable summary instead of JSON"),
};

inline constexpr std::string_view kRestartAlias[] = {"restart"};

inline constexpr CommandDecl kSessionCommands[] = {
    {.name = "set", .about = "Set the configured tmux session and migrate panes", .args = kSessionSetArgs},
    {.name = "status", .about = "Show the authoritative actor/session status for a document",
     .args = kSessionFileArgs},
    {.name = "history", .about = "Show the actor/session transition history for a document",
     .args = kSessionFileArgs},
    {.name = "attach", .about = "Explicitly attach a document session to a tmux pane, creating a new generation",
     .args = kSessionAttachArgs},
    {.name = "restart-supervisor", .about = "Restart the live session supervisor for a document",
     .args = kSessionRestartArgs, .visible_aliases = kRestartAlias},
    {.name = "restart-agent", .about = "Replace the harness agent child and re-resolve the current frontmatter",
     .args = kSessionRestartArgs},
    {.name = "stop-agent",
     .about = "Stop the harness agent child while keeping the supervisor alive at its restart-or-quit keepalive "
              "prompt (the operator can then restart the agent)",
     .args = kSessionStopAgentArgs},
    {.name = "clear",
     .about = "Clear the configured tmux session when no file is provided, or clear the bound harness session when "
              "FILE is provided",
     .args = kSessionClearArgs},
    {.name = "interrupt-clear", .about = "Intentionally interrupt a live bound harness session, then clear it",
     .args = kSessionInterruptClearArgs},
    {.name = "cancel-turn",
     .about = "Cancel the currently-running turn (interrupt only, context preserved). Safe no-op when the harness is "
              "idle, so repeated calls never close the agent",
     .args = kSessionFileArgs},
    {.name = "doctor", .about = "Diagnose actor/registry/supervisor drift for a document", .args = kSessionDoctorArgs},
    {.name = "debug",
     .about = "Dump the state of ALL actors in a project (actor record + cycle phase + closeout recovery "
              "classification) for investigating state drift",
     .args = kSessionDebugArgs},
};

}  // namespace tavrin::commands::decl
