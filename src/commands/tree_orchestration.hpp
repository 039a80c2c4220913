#pragma once
// `orchestrate`, `autoclaim`, `turn-status`, `plan` and `jobs`: task batches,
// harness hook entry points and job packets.

#include "commands/arg_builders.hpp"
#include "commands/groups_jobs.hpp"
#include "commands/value_sets.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kOrchestrateArgs[] = {
    file_arg(),
    with_default(choice("mode", kOrchestrateModeNames, "Orchestration mode"), kOrchestrateModeNames[0]),
    long_named(text_list("tasks_explicit", "Explicit task descriptions (repeatable)"), "task"),
    path("from_file", "Read task descriptions from a markdown/text file"),
    flag("from_exchange", "Extract the latest task list/code block from the document exchange"),
    flag("from_queue", "Extract all active prompts and preset directives from agent:queue"),
    text("resume_schedule", "Resume a persisted auto-DAG schedule id from .tavrin/schedules"),
    text("agent", "Agent backend override for sequential or DAG execution"),
    text("model", "Model override"),
    flag("no_git", "Skip git commits in worktrees (parallel mode only; sequential/DAG require finalize)"),
    flag("no_worktree", "Run without worktrees (parallel mode only)"),
    with_default(count("timeout", "Per-task timeout in seconds (parallel mode only)"), "600"),
    flag("dry_run", "Show the resolved plan without executing"),
    flag("plan", "Show each task's fully expanded prompt (with presets applied) without executing"),
};

inline constexpr ArgDecl kTurnStatusInstallArgs[] = {
    path("dir", "Install root for all harnesses (default: cwd). Mainly for testing"),
    flag("user", "Install into each harness's user config dir instead of the project"),
    flag("tmux",
         "Also enable tmux `pane-border-status` on the running server so the \"turn in progress\" border title is "
         "visible immediately"),
};
inline constexpr CommandDecl kTurnStatusCommands[] = {
    {.name = "active", .about = "A turn just started (UserPromptSubmit hook): show \"turn in progress\""},
    {.name = "idle", .about = "The turn just ended (Stop hook): clear the status"},
    {.name = "install", .about = "Install the monitor's hooks for Claude, Codex, and OpenCode",
     .args = kTurnStatusInstallArgs},
};

inline constexpr ArgDecl kPlanArgs[] = {file_arg()};

inline constexpr CommandDecl kOrchestrateCommand{
    .name = "orchestrate",
    .about = "Orchestrate sequential, parallel, or dependency-aware task batches against one document",
    .args = kOrchestrateArgs};
inline constexpr CommandDecl kAutoclaimCommand{
    .name = "autoclaim", .about = "Re-establish claims after context compaction (SessionStart hook)"};
inline constexpr CommandDecl kTurnStatusCommand = group(
    "turn-status",
    "Surface turn-in-progress status on the agent's own tmux pane border. Hook-driven: `UserPromptSubmit` runs "
    "`active`, `Stop` runs `idle` (#claude-busy-status-during-active-turn). Best-effort; no-op outside tmux",
    kTurnStatusCommands);
inline constexpr CommandDecl kPlanCommand{
    .name = "plan", .about = "Derive a structured post-preflight planning/dispatch record for a document",
    .args = kPlanArgs};
inline constexpr CommandDecl kJobsCommand =
    group("jobs", "Manage lower-agent job packets for a session document", kJobsCommands);

}  // namespace tavrin::commands::decl
