#pragma once
// `queue`: the queue component of one document.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr std::string_view kConsumeForceDiskConflicts[] = {"id", "ack_id", "ack_text"};
inline constexpr std::string_view kConsumeIdConflicts[] = {"count", "ack_text"};
inline constexpr std::string_view kConsumeAckIdConflicts[] = {"count", "id", "ack_text"};
inline constexpr std::string_view kConsumeAckTextConflicts[] = {"count", "id", "ack_id", "force_disk"};

inline constexpr ArgDecl kQueueRecoverLostArgs[] = {
    file_arg(),
    flag("json", "Emit JSON instead of a human-readable report"),
    with_default(count("max_git_versions", "Maximum git versions to scan for historical queue heads"), "50"),
    value_named(path("restore_patch",
                     "Write an operator-reviewed restoration patch (JSON) for git-history-only candidates to this "
                     "path. Restorable prompts are separated from non-restorable foreign-owned ones; the session "
                     "document is never mutated"),
                "RESTORE_PATCH_PATH"),
};
inline constexpr ArgDecl kQueueFileArgs[] = {file_arg()};
inline constexpr ArgDecl kQueueConsumeArgs[] = {
    file_arg(),
    with_default(count("count", "Number of leading free-text heads to strike (default 1)"), "1"),
    conflicts(flag("force_disk",
                   "Bypass editor convergence and write directly to disk. Only valid for free-text consume; "
                   "id-backed heads still use their guarded commands"),
              kConsumeForceDiskConflicts),
    conflicts(text("id",
                   "Escape hatch (#orphanqhead): strike the orphaned id-backed head `[#id]` whose backing backlog "
                   "item was already reaped (`--done` reports \"already resolved\") or is gone, leaving the phantom "
                   "head undrainable by the normal `--done` / free-text consume paths. Refuses when the id still "
                   "names an OPEN backlog item (use `--done` instead)"),
              kConsumeIdConflicts),
    conflicts(text("ack_id",
                   "Explicit acknowledgement (#freshqueueauth): strike an exact id-backed correction head while "
                   "preserving the still-open backlog item. Do not use for runnable work; leave live `do [#id]` "
                   "heads queued until done, gated, or intentionally acknowledged as a correction"),
              kConsumeAckIdConflicts),
    conflicts(value_named(text("ack_text",
                               "Exact acknowledgement for a free-text head completed through direct harness "
                               "steering while the queue stayed paused. The text must match the leading queue row "
                               "exactly; queue activation is not changed"),
                          "TEXT"),
              kConsumeAckTextConflicts),
};

inline constexpr CommandDecl kQueueCommands[] = {
    {.name = "recover-lost", .about = "Reconstruct historical queue heads from snapshots, sidecars, and git history",
     .args = kQueueRecoverLostArgs},
    {.name = "sync", .about = "One-shot sync from backlog items with `queue` attribute into agent:queue",
     .args = kQueueFileArgs},
    {.name = "consume",
     .about = "Explicitly strike the leading free-text queue head(s) already answered by this turn's response(s). "
              "Use when a single cycle answered multiple free-text heads (the strike heuristic only consumes one head "
              "per finalize), to drain the answered stragglers instead of re-serving them. Scoped to free-text "
              "heads; id-backed heads must be reaped via `--done` / `--backlog-gate`, unless `--ack-id` is "
              "explicitly acknowledging a correction head while leaving its open backlog item in place",
     .args = kQueueConsumeArgs},
    {.name = "prune-noise",
     .about = "Strike every non-drainable NOISE queue head at any position (#goqstall2): pasted console output, "
              "agent-response fragments, and bare observations that carry no `#id`, question mark, or directive "
              "verb, so they can never drain and only churn the go-mode loop (surfaced as "
              "`queue_stale_noise_lines=N` by session-check for compatibility). Unlike `consume`, clears "
              "predicate-proven noise interleaved behind id-backed `do [#id]` heads; id-backed directives and "
              "genuinely drainable free-text heads are preserved",
     .args = kQueueFileArgs},
};

}  // namespace tavrin::commands::decl
