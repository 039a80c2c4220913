#pragma once
// `claim`, `drain-claim`, `focus`, `layout`, `sync`, `resync` and `fix`:
// documents and their tmux panes.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr std::string_view kNewPaneConflicts[] = {"position", "pane", "window", "force", "isolate"};
inline constexpr std::string_view kSynchronous[] = {"synchronous"};

inline constexpr ArgDecl kClaimArgs[] = {
    file_arg(),
    text("position", "Positional hint to select pane by position (left, right, top, bottom)"),
    text("pane", "Explicit tmux pane ID (e.g. %42) — overrides position detection"),
    text("window", "Scope pane resolution to this tmux window (e.g. @1)"),
    flag("force", "Force overwrite tmux_session even if already set to a different session"),
    flag("isolate",
         "Spawn a fresh Claude Code session in a new tmux window scoped to the document's nearest git repo root "
         "(loads CLAUDE.md, memory, skills for that repo rather than the superproject)"),
    conflicts(flag("new_pane",
                   "Provision a fresh pane in the project's authoritative tmux session instead of binding to or "
                   "replacing the currently resolved pane"),
              kNewPaneConflicts),
};
inline constexpr ArgDecl kDrainClaimArgs[] = {
    file_arg(),
    with_default(text("owner", "Owner tag for the lease (default: claude_loop)"), "claude_loop"),
    flag("release", "Release the lease instead of claiming/refreshing it"),
};
inline constexpr ArgDecl kFocusArgs[] = {
    file_arg(),
    text("pane", "Explicit tmux pane ID — overrides session lookup"),
    hidden_aliases(flag("blocking",
                        "Run the legacy synchronous focus path, including best-effort stash promotion before "
                        "selecting the pane"),
                   kSynchronous),
};
inline constexpr ArgDecl kLayoutArgs[] = {
    path_list("files", "Session documents to arrange"),
    short_named(with_default(text("split", "Split direction: h (horizontal/side-by-side) or v (vertical/stacked)"),
                             "h"),
                's'),
    text("pane", "Explicit tmux pane ID — scopes pane selection to this pane's session"),
    text("window", "Only operate on panes within this tmux window (e.g. @1)"),
};
inline constexpr ArgDecl kSyncArgs[] = {
    long_named(text_list("columns",
                         "Columns of comma-separated file paths (left-to-right). Repeat for each column. At least one "
                         "explicit column is required: a bare CLI cannot observe the current editor projection "
                         "safely"),
               "col"),
    text("window", "Only operate on panes within this tmux window (e.g. @1)"),
    text("focus", "Focus this file's pane after arranging (defaults to first file)"),
    flag("rename",
         "Signal that this sync was triggered by a file rename. Creates a debounce marker that suppresses auto-start "
         "for the focused file across subsequent syncs (5s TTL)"),
    flag("no_autostart", "Arrange/reconcile existing panes without auto-starting replacement sessions"),
    flag("exact_visible",
         "Treat provided --col values as the exact editor-visible projection. This disables focus-only expansion "
         "from remembered column memory"),
};
inline constexpr ArgDecl kResyncArgs[] = {
    positional("file", "Limit checks/fixes to a single session document", false),
    flag("fix",
         "Actually kill wrong-session panes and deregister stale entries (without this flag, dry-run only)"),
    text("session",
         "Relocate WrongSession panes to this tmux session via join-pane instead of killing them. Requires --fix. "
         "Example: --session 10"),
};
inline constexpr ArgDecl kFixArgs[] = {
    positional("file", "Limit fixes to a single session document", false),
    text("session",
         "Relocate WrongSession panes to this tmux session via join-pane instead of killing them. Example: --session "
         "10"),
};

inline constexpr CommandDecl kClaimCommand{
    .name = "claim", .about = "Claim a document for a tmux pane", .args = kClaimArgs};
inline constexpr CommandDecl kDrainClaimCommand{
    .name = "drain-claim",
    .about = "Claim (or release) the drain-owner lease for a self-driving harness loop (#kp5z / #qflood). The Claude "
             "Code `/loop` auto-loop refreshes this lease just before re-invoking `/loop` so the supervisor "
             "idle-queue watch defers instead of double-injecting `tavrin <FILE>` into the live input queue",
    .args = kDrainClaimArgs};
inline constexpr CommandDecl kFocusCommand{
    .name = "focus", .about = "Focus the tmux pane for a session document", .args = kFocusArgs};
inline constexpr CommandDecl kLayoutCommand{
    .name = "layout", .about = "Arrange tmux panes to mirror editor split layout", .args = kLayoutArgs};
inline constexpr CommandDecl kSyncCommand{
    .name = "sync", .about = "Sync tmux panes to a 2D columnar layout matching the editor", .args = kSyncArgs};
inline constexpr CommandDecl kResyncCommand{
    .name = "resync",
    .about = "Validate the durable session registry against live tmux panes, remove stale entries",
    .args = kResyncArgs};
inline constexpr CommandDecl kFixCommand{
    .name = "fix",
    .about = "Fix stale routing/session issues globally or for one session document (`resync --fix` alias)",
    .args = kFixArgs};

}  // namespace tavrin::commands::decl
