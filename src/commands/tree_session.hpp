#pragma once
// `run`, `start` and `route`: driving a document's agent session.

#include "commands/arg_builders.hpp"
#include "commands/value_sets.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kRunArgs[] = {
    file_arg(),
    {.id = "branch", .form = Form::kFlag, .short_name = 'b', .no_long = true,
     .help = "Auto-create a branch for session commits"},
    text("agent", "Agent backend to use"),
    text("model", "Model override"),
    flag("dry_run", "Preview what would be sent without submitting"),
    flag("no_git", "Skip git commit after submit"),
    flag("force_disk", "Allow run closeout recovery writes to bypass editor IPC when no listener is attached"),
};

inline constexpr std::string_view kResumeId[] = {"resume"};

inline constexpr ArgDecl kStartArgs[] = {
    file_arg(),
    flag("force",
         "Force binding the session to the current tmux pane, even if a live owner already exists in another pane"),
    {.id = "resume", .form = Form::kOptionalValue, .kind = ValueKind::kText, .value_name = "ID",
     .help = "Resume the harness conversation instead of starting a fresh one. This is the DEFAULT: with no "
             "`--resume`/`--fresh` flag at all, a start still resumes the id recorded in the document's `resume:` "
             "frontmatter when one is on record (never the harness's continue-latest mode — only ever this "
             "document's own id). Pass `--resume <ID>` to resume a specific conversation explicitly, or bare "
             "`--resume` to make the default lookup explicit",
     .default_missing = ""},
    conflicts(flag("fresh",
                   "Start a brand-new conversation even if this document has a recorded `resume:` id. Overrides the "
                   "default resume-if-recorded behavior"),
              kResumeId),
    hidden(flag("route_owned",
                "Internal route-owned pane mode: exit and reap after the first binary-owned document cycle commits "
                "when the document has no continued-interaction signals")),
    hidden(with_default(checked("route_owned_reap_policy", &check_reap_policy, "Internal route-owned pane reap policy"),
                        "auto")),
};

inline constexpr ArgDecl kRouteArgs[] = {
    file_arg(),
    flag("dispatch_only",
         "Resolve the owning pane and send the bare reopen without route-owned busy-session recovery, startup-miss "
         "gating, or turn-admission projection waiting"),
    flag("plain_trigger",
         "Send the plain `tavrin <FILE>` reopen even for harnesses whose normal startup trigger is slash-command "
         "based"),
    text("pane", "Tmux pane ID for lazy claiming (auto-claims if existing claim is stale)"),
    long_named(text_list("cols", "Editor layout columns (comma-separated files per column, repeatable)"), "col"),
    text("focus", "Focused file in the editor (for tmux pane focus)"),
    with_default(count("debounce", "Wait for typing to settle before routing (milliseconds, 0 = no debounce)"), "500"),
    count("wait_for_ready",
          "Override the bounded wait for the authoritative actor to become dispatch-ready (seconds). When the actor is "
          "still in `starting` state, route normally fails closed after a harness-specific timeout (e.g. 10s for "
          "claude). User-initiated dispatches — especially the JB plugin's `Run Tavrin` — can pass a longer wait "
          "(e.g. 60) so the user does not have to manually rerun while the supervisor is still booting. Capped at "
          "600s"),
    flag("force_disk",
         "Bypass editor convergence and write route-owned document mutations directly to disk. Intended for "
         "headless/no-listener invocations"),
};

inline constexpr CommandDecl kRunCommand{
    .name = "run", .about = "Run a session: diff, send to agent, write response by document mode", .args = kRunArgs};
inline constexpr CommandDecl kStartCommand{
    .name = "start", .about = "Start Claude in a tmux pane and register the session", .args = kStartArgs};
inline constexpr CommandDecl kRouteCommand{
    .name = "route", .about = "Route tavrin command to the correct tmux pane", .args = kRouteArgs};

}  // namespace tavrin::commands::decl
