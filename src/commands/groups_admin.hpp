#pragma once
// `admin`: the fleet-wide actor control plane, with its nested `queue`.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr std::string_view kRootOrNearestHelp =
    "Project root to inspect (defaults to the nearest project from CWD)";
inline constexpr std::string_view kRootOfDocumentHelp =
    "Project root to inspect (defaults to document root or nearest project)";
inline constexpr std::string_view kReportJsonHelp = "Emit JSON instead of a human-readable report";
inline constexpr std::string_view kReceiptReasonHelp = "Operator reason recorded in the durable receipt";
inline constexpr std::string_view kObservedGenerationHelp =
    "Generation observed by the operator before mutating actor state";
inline constexpr std::string_view kQueueGenerationHelp =
    "Generation observed by the operator before document-scoped mutation";
inline constexpr std::string_view kQueueRootHelp =
    "Project root for project-scoped control, or root override for document scope";

inline constexpr ArgDecl kAdminQueuePauseArgs[] = {
    positional("document", "Document queue to pause. Omit with --project-root for project scope", false),
    path("project_root", kQueueRootHelp),
    count("observed_generation", kQueueGenerationHelp),
    required(text("reason", kReceiptReasonHelp)),
    flag("json", kReportJsonHelp),
};
inline constexpr ArgDecl kAdminQueueResumeArgs[] = {
    positional("document", "Document queue to resume. Omit with --project-root for project scope", false),
    path("project_root", kQueueRootHelp),
    count("observed_generation", kQueueGenerationHelp),
    text("reason", kReceiptReasonHelp),
    flag("json", kReportJsonHelp),
};
inline constexpr ArgDecl kAdminQueueDrainArgs[] = {
    positional("document", "Document queue to drain"),
    path("project_root", "Project root override"),
    count("observed_generation", kQueueGenerationHelp),
    text("until_id", "Optional queue item id to drain through"),
    text("reason", kReceiptReasonHelp),
    flag("json", kReportJsonHelp),
};

inline constexpr CommandDecl kAdminQueueCommands[] = {
    {.name = "pause", .about = "Pause queue dispatch for a document or project", .args = kAdminQueuePauseArgs},
    {.name = "resume", .about = "Resume queue dispatch for a document or project", .args = kAdminQueueResumeArgs},
    {.name = "drain", .about = "Mark a queue as draining; busy actors block new dispatch until ready",
     .args = kAdminQueueDrainArgs},
};

inline constexpr ArgDecl kAdminInspectArgs[] = {
    positional("document", "Document to inspect", false),
    text("session", "Inspect by session id instead of document"),
    text("pane", "Inspect by tmux pane id instead of document"),
    path("project_root", kRootOfDocumentHelp),
    flag("json", "Emit JSON instead of a human-readable report"),
};
inline constexpr ArgDecl kAdminListArgs[] = {
    path("project_root", kRootOrNearestHelp),
    flag("json", "Emit JSON instead of a human-readable table"),
};
inline constexpr ArgDecl kAdminDetectArgs[] = {
    path("project_root", kRootOrNearestHelp),
    flag("json", kReportJsonHelp),
};
inline constexpr ArgDecl kAdminDashboardArgs[] = {
    path("project_root", kRootOrNearestHelp),
    flag("json", "Emit a single model snapshot as JSON and exit"),
    flag("once", "Render one frame and exit instead of polling"),
    with_default(count("interval", "Poll interval in milliseconds (default ~1s)"), "1000"),
};
inline constexpr ArgDecl kAdminReapArgs[] = {
    positional("document", "Document to reap", false),
    flag("all_stale", "Reap every non-closed actor whose pane is no longer alive"),
    text("session", "Reap by session id instead of document"),
    text("pane", "Reap by tmux pane id instead of document"),
    path("project_root", kRootOfDocumentHelp),
    count("observed_generation", kObservedGenerationHelp),
    with_default(text("reason", kReceiptReasonHelp), "manual reap"),
    flag("json", kReportJsonHelp),
};
inline constexpr ArgDecl kAdminReapStaleControllersArgs[] = {
    path("project_root", "Project root to sweep (defaults to the nearest project from CWD)"),
    flag("dry_run", "Report what would be terminated without killing anything"),
};
inline constexpr ArgDecl kAdminRecycleArgs[] = {
    value_named(positional("target",
                           "Optional document path or project root to recycle (defaults to the nearest project from "
                           "CWD)",
                           false),
                "FILE_OR_PROJECT_ROOT"),
    path("project_root", "Project root to recycle (defaults to the nearest project from CWD)"),
    flag("all_projects", "Recycle the controller in every project root with a running controller"),
    flag("force",
         "Skip the controller recycle debounce. When no live controller answers, also allow the supervisor fallback "
         "to interrupt a busy pane. Normal controller recycling never interrupts the active harness child"),
    flag("json", kReportJsonHelp),
};
inline constexpr ArgDecl kAdminReloadLibArgs[] = {flag("json", kReportJsonHelp)};
inline constexpr ArgDecl kAdminKillSupervisorArgs[] = {
    positional("document", "Document whose route-owned supervisor should be killed"),
    count("grace_secs",
          "Seconds to wait for the graceful self-kill before force-killing the pid (default: "
          "TAVRIN_SUPERVISOR_SELFKILL_GRACE_SECS or 10)"),
    flag("dry_run", "Report the target supervisor pid without signalling anything"),
    flag("json", kReportJsonHelp),
};
inline constexpr ArgDecl kAdminHandoffArgs[] = {
    positional("document", "Document to hand off"),
    required(text("to_pane", "Destination tmux pane id")),
    path("project_root", kRootOfDocumentHelp),
    required(count("observed_generation", kObservedGenerationHelp)),
    required(text("reason", kReceiptReasonHelp)),
    flag("json", kReportJsonHelp),
};
inline constexpr ArgDecl kAdminRepairProjectionArgs[] = {
    positional("document", "Optional document scope for sessions projection repair", false),
    path("project_root", kRootOfDocumentHelp),
    with_default(text("projection", "Projection to repair: all, actors, sessions, or layout"), "all"),
    count("observed_generation", "Optional generation guard when repairing a document-scoped projection"),
    text("reason", kReceiptReasonHelp),
    flag("json", kReportJsonHelp),
};

inline constexpr CommandDecl kAdminCommands[] = {
    {.name = "inspect", .about = "Inspect one actor and its controller receipts", .args = kAdminInspectArgs},
    {.name = "list", .about = "Enumerate every actor in the project fleet (one row per document)",
     .args = kAdminListArgs},
    {.name = "detect", .about = "Derived diagnostics: cross-document pane contention + orphaned bindings",
     .args = kAdminDetectArgs},
    {.name = "dashboard", .about = "Live read-only fleet dashboard over `admin list` / `admin detect`",
     .args = kAdminDashboardArgs},
    group("queue", "Pause, resume, or drain queue work through the controller", kAdminQueueCommands),
    {.name = "reap", .about = "Reap a stale actor after checking its observed generation", .args = kAdminReapArgs},
    {.name = "reap-stale-controllers",
     .about = "Terminate any controller wedged in `Preparing`/`Promoted` past the stuck-handoff threshold (#kqr6 / "
              "#sjwm / #stuckhandoff). Replaces the manual `pkill -f 'controller serve ... --handoff-state "
              "preparing'`",
     .args = kAdminReapStaleControllersArgs},
    {.name = "recycle",
     .about = "Recycle running controllers through a two-phase handoff. Active harness children and accepted "
              "controller RPCs are preserved",
     .args = kAdminRecycleArgs},
    {.name = "reload-lib",
     .about = "Send the shared `reload_library` intent to every live editor registration. This is the editor-side "
              "counterpart to `admin recycle`; `lib-install` performs the same typed fan-out automatically",
     .args = kAdminReloadLibArgs},
    {.name = "kill-supervisor",
     .about = "Kill the `start --route-owned` supervisor for a document: request a graceful idle-gated self-kill, "
              "then force-kill the verified pid after a grace window if it stays alive (`#supkill`). Refuses to kill "
              "the caller's own ancestor — run it from a different pane (or let the project controller drive it) "
              "when the target is the supervisor of the current session",
     .args = kAdminKillSupervisorArgs},
    {.name = "handoff", .about = "Handoff a document actor to another pane after generation verification",
     .args = kAdminHandoffArgs},
    {.name = "repair-projection", .about = "Rebuild compatibility projections from controller SQLite state",
     .args = kAdminRepairProjectionArgs},
};

}  // namespace tavrin::commands::decl
