#pragma once
// `ops`: inspection of the operations log.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kOpsSummaryArgs[] = {
    path("project_root", "Project root to inspect (defaults to nearest project from CWD)"),
    with_default(count("limit", "Number of trailing ops.log lines to scan; 0 scans the full file"), "1000"),
    flag("json", "Emit JSON instead of a human-readable report"),
};

inline constexpr ArgDecl kOpsDiagnoseArgs[] = {
    path("project_root", "Project root to inspect (defaults to --file root or nearest project from CWD)"),
    path("file", "Session document path used for project-root and file correlation"),
    text("cycle_id", "Cycle id to correlate, e.g. cycle-1779845677327"),
    text("patch_id", "Editor IPC patch id to correlate"),
    text("session_id", "tavrin_session / harness session id to correlate"),
    with_default(count("limit", "Number of trailing lines to scan in text logs; 0 scans full files"), "1000"),
    flag("json", "Emit JSON instead of a human-readable report"),
};

inline constexpr CommandDecl kOpsCommands[] = {
    {.name = "summary", .about = "Summarize high-signal ops.log events by document/session", .args = kOpsSummaryArgs},
    {.name = "diagnose", .about = "Gather cycle/write diagnostics from tavrin logs and state.db",
     .args = kOpsDiagnoseArgs},
};

}  // namespace tavrin::commands::decl
