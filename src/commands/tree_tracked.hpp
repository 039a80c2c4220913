#pragma once
// `backlog`, `icebox`, `review`, `queue` and `resolve-gate`: the tracked-work
// components of a document.

#include "commands/arg_builders.hpp"
#include "commands/groups_queue.hpp"
#include "commands/groups_tracked.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kTrackedParentArgs[] = {
    file_arg(),
    flag("force_disk", "Bypass editor convergence for explicit recovery/headless writes"),
};

inline constexpr std::string_view kNoNext[] = {"no_next"};
inline constexpr std::string_view kHasNext[] = {"has_next"};
inline constexpr ArgDecl kReviewUngateTasksArgs[] = {file_arg()};
inline constexpr ArgDecl kReviewListArgs[] = {
    file_arg(),
    text("gate_type", "Only items with this typed gate (e.g. `release`)"),
    text("tag", "Only items carrying this hashtag (with or without leading `#`)"),
    conflicts(flag("has_next", "Only items that have a `NEXT:` annotation (actionable)"), kNoNext),
    conflicts(flag("no_next", "Only items WITHOUT a `NEXT:` annotation (the stale set to triage)"), kHasNext),
    flag("json", "Emit JSON instead of the compact text form"),
};
inline constexpr CommandDecl kReviewCommands[] = {
    {.name = "ungate-tasks",
     .about = "Add a backlog follow-up task for each gated review item so it is driven back out of review (ungate → "
              "done). Idempotent: review ids already covered by an existing ungate task are skipped",
     .args = kReviewUngateTasksArgs},
    {.name = "list",
     .about = "List gated review items in a token-efficient form (id, gate-type, tags, NEXT-step annotation) so a "
              "long review list can be triaged at a glance",
     .args = kReviewListArgs},
};

inline constexpr ArgDecl kResolveGateArgs[] = {
    text_positional("gate_type", "Gate type to resolve (e.g., \"release\", \"deploy\")"),
    path("scope", "Restrict scan to documents under this directory (defaults to project root)"),
};

inline constexpr std::string_view kPendingAlias[] = {"pending"};

inline constexpr CommandDecl kBacklogCommand{
    .name = "backlog", .about = "Manage the agent:backlog component (`pending` is a deprecated alias)",
    .args = kTrackedParentArgs, .subcommands = kTrackedItemCommands, .subcommand_mode = cli::Subcommands::kRequired,
    .help_when_empty = true, .hidden_aliases = kPendingAlias};
inline constexpr CommandDecl kIceboxCommand = group("icebox", "Manage the agent:icebox component",
                                                    kTrackedItemCommands, kTrackedParentArgs);
inline constexpr CommandDecl kReviewCommand =
    group("review", "Operate on the review component of a session document", kReviewCommands);
inline constexpr CommandDecl kQueueCommand = group("queue", "Manage the agent:queue component", kQueueCommands);
inline constexpr CommandDecl kResolveGateCommand{
    .name = "resolve-gate",
    .about = "Resolve typed gates across tracked documents. Scans documents under the project root for [/<type>] "
             "items and flips to [x]. Designed for hook integration: `tavrin resolve-gate release`",
    .args = kResolveGateArgs};

}  // namespace tavrin::commands::decl
