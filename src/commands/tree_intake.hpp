#pragma once
// `write`, `response-checkpoint`, `salient-checkpoint`, `respond`, `stream`
// and `template-info`: the ways an agent's answer reaches its document.

#include <array>
#include <iterator>

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr std::string_view kWriteLintHelp =
    "Override the vintrel tavrin lint dialect mode for this run. Values: `off | warn | strict`. Precedence: CLI > "
    "frontmatter `tavrin_lint_dialect` > workspace `.tavrin/config.toml` `[lint] dialect` > default (`warn`)";
inline constexpr std::string_view kStreamLintHelp =
    "Override the vintrel tavrin lint dialect mode for this stream run. Values: `off | warn | strict`. Precedence: "
    "CLI > frontmatter `tavrin_lint_dialect` > workspace `.tavrin/config.toml` `[lint] dialect` > default (`warn`)";

// The long names of the `pending_…` ids are the `--backlog-…` forms; the old
// spellings stay accepted.
inline constexpr std::string_view kNoPendingCaptureAliases[] = {"no-pending-capture"};
inline constexpr std::string_view kPendingAddAliases[] = {"pending-add"};
inline constexpr std::string_view kPendingAddToAliases[] = {"pending-add-to"};
inline constexpr std::string_view kPendingAddGatedAliases[] = {"pending-add-gated"};
inline constexpr std::string_view kPendingAddAfterAliases[] = {"pending-add-after"};
inline constexpr std::string_view kPendingAddBeforeAliases[] = {"pending-add-before"};
inline constexpr std::string_view kPendingAddBackAliases[] = {"pending-add-back", "backlog-append", "pending-append"};
inline constexpr std::string_view kIceboxAddBackAliases[] = {"icebox-append"};
inline constexpr std::string_view kPendingEditAliases[] = {"pending-edit"};
inline constexpr std::string_view kPendingClearAliases[] = {"pending-clear"};
inline constexpr std::string_view kPendingReorderAliases[] = {"pending-reorder"};
inline constexpr std::string_view kPendingGateAliases[] = {"pending-gate"};
inline constexpr std::string_view kPendingUngateAliases[] = {"pending-ungate"};
inline constexpr std::string_view kPendingResolveGateAliases[] = {"pending-resolve-gate"};
inline constexpr std::string_view kPendingSetGateTypeAliases[] = {"pending-set-gate-type"};
inline constexpr std::string_view kPendingSetVerifyAliases[] = {"pending-set-verify"};
inline constexpr std::string_view kPendingOnlyAliases[] = {"pending-only"};

// The arguments shared by `write` and `respond`, in help order.
inline constexpr ArgDecl kWriteArgs[] = {
    file_arg(),
    flag("template",
         "Template mode: parse <!-- patch:name --> blocks and apply to components"),
    flag("stream",
         "Stream mode: template patches with CRDT merge (conflict-free)"),
    flag("ipc",
         "IPC mode: deliver a typed intent to the registered PID-scoped editor endpoint"),
    flag("force_disk",
         "Force direct disk write, skip IPC even when plugin is installed"),
    text("origin",
         "Write origin identifier for tracing (e.g., \"skill\", \"watch\", \"stream\")"),
    hidden_aliases(long_named(flag("no_pending_capture",
         "Declare that this response intentionally creates no actionable follow-up work. This is the first-class equivalent of the transient no-pending-capture marker"), "no-followups"), kNoPendingCaptureAliases),
    hidden_aliases(long_named(text_list("pending_add",
              "Add a new backlog item at the beginning of the list (repeatable). Multiple flags in one invocation land in flag order, top-down: the first `--backlog-add` is topmost (what you read is what you get). For a specific interleave with existing items, use `--backlog-add-after`/`--backlog-add-before`. Prefix with canonical `id=<custom> ` to preserve a custom id instead of generating one. Leading `[#custom] ` is also accepted as compatibility input"), "backlog-add"), kPendingAddAliases),
    hidden_aliases(long_named(text_pairs("pending_add_to", "FILE", "TEXT",
               "Add a new backlog item to another document's backlog (repeatable pairs: FILE TEXT). Prefix TEXT with canonical `id=<custom> ` to preserve a custom id"), "backlog-add-to"), kPendingAddToAliases),
    hidden_aliases(long_named(text_list("pending_add_gated",
              "Add a new gated backlog item at the beginning of the list (repeatable). Like `--backlog-add`, multiple flags land in flag order, top-down (first flag topmost). Prefix with canonical `id=<custom> ` to preserve a custom id instead of generating one. Leading `[#custom] ` is also accepted as compatibility input"), "backlog-add-gated"), kPendingAddGatedAliases),
    hidden_aliases(long_named(text_pairs("pending_add_after", "ID", "TEXT",
               "Add a new backlog item immediately AFTER an existing item (repeatable pairs: ID TEXT). Chains build a deterministic order: `--backlog-add-after A \"B\" --backlog-add-after B \"C\"` -> A->B->C"), "backlog-add-after"), kPendingAddAfterAliases),
    hidden_aliases(long_named(text_pairs("pending_add_before", "ID", "TEXT",
               "Add a new backlog item immediately BEFORE an existing item (repeatable pairs: ID TEXT)"), "backlog-add-before"), kPendingAddBeforeAliases),
    hidden_aliases(long_named(text_list("pending_add_back",
              "Add a new backlog item at the END of the active list (repeatable). Alias `--backlog-append`"), "backlog-add-back"), kPendingAddBackAliases),
    value_named(text("backlog_queue_placement",
         "Where items created this cycle land in `agent:queue` when the backlog carries a `queue` attribute: `prepend` (default — the queue head, since a follow-up filed by the turn that just ran is the most task-relevant work) or `append` (the tail, for work that should not preempt the current drain)"), "prepend|append"),
    text_list("icebox_add",
              "Add a new icebox item at the beginning of the list (repeatable)"),
    text_pairs("icebox_add_after", "ID", "TEXT",
               "Add a new icebox item immediately AFTER an existing item (repeatable pairs: ID TEXT)"),
    text_pairs("icebox_add_before", "ID", "TEXT",
               "Add a new icebox item immediately BEFORE an existing item (repeatable pairs: ID TEXT)"),
    hidden_aliases(text_list("icebox_add_back",
              "Add a new icebox item at the END of the list (repeatable). Alias `--icebox-append`"), kIceboxAddBackAliases),
    text_list("icebox_edit",
              "Edit an icebox item: `id=new text` (repeatable)"),
    flag("icebox_clear",
         "Clear all icebox items"),
    text("icebox_reorder",
         "Reorder icebox items by comma-separated hash ids"),
    long_named(text_list("pending_done",
              "Mark a backlog or icebox item `[x]` by hash id (repeatable)"), "done"),
    hidden_aliases(long_named(text_list("pending_edit",
              "Edit a backlog item: `id=new text` (repeatable)"), "backlog-edit"), kPendingEditAliases),
    hidden_aliases(long_named(flag("pending_clear",
         "Clear all backlog items"), "backlog-clear"), kPendingClearAliases),
    hidden_aliases(long_named(text("pending_reorder",
         "Reorder backlog items by comma-separated hash ids"), "backlog-reorder"), kPendingReorderAliases),
    hidden_aliases(long_named(text_list("pending_gate",
              "Transition a backlog item to `[/]` (gated) by hash id (repeatable). Idempotent on already-gated items; errors on `[x]` items"), "backlog-gate"), kPendingGateAliases),
    hidden_aliases(long_named(text_list("pending_ungate",
              "Transition a backlog item from `[/]` back to `[ ]` by hash id (repeatable). Errors on `[ ]` or `[x]` items — the source must be gated"), "backlog-ungate"), kPendingUngateAliases),
    hidden_aliases(long_named(text_list("pending_resolve_gate",
              "Resolve all items matching a typed gate (e.g., [/release] → [x])"), "backlog-resolve-gate"), kPendingResolveGateAliases),
    hidden_aliases(long_named(text_list("pending_set_gate_type",
              "Set a typed gate on a gated item: `id=gate_type` (e.g., `gqep=release`)"), "backlog-set-gate-type"), kPendingSetGateTypeAliases),
    hidden_aliases(long_named(text_list("pending_set_verify",
              "Set a typed proof/disproof verify predicate on a gated item so the gate auto-resolves from ops.log markers (`#optverify`): `id=verify=ops_log:<marker>;disproof=ops_log:<text>` (repeatable). The gate-set timestamp is stamped automatically"), "backlog-set-verify"), kPendingSetVerifyAliases),
    text_list("review_add",
              "Add a new gated item directly to the review list (repeatable)"),
    text_list("review_edit",
              "Edit a review item: `id=new text` (repeatable)"),
    text_list("review_remove",
              "Remove a review item by id, deleting every entry that shares the id (clears stale or duplicate review entries; repeatable)"),
    text_list("review_resolve",
              "Resolve a review item by id: remove from `agent:review` and archive to `agent:done` (the completion path; repeatable)"),
    hidden(flag("allow_replace_pending",
         "Allow `replace:pending` blocks in stdin (escape hatch, hidden)")),
    hidden_aliases(long_named(flag("pending_only",
         "Only mutate tracked-work components — skip stdin reading and exchange synthesis. Requires at least one backlog/icebox/review mutation flag; incompatible with --template/--stream/--ipc. Unavailable on `respond`/`finalize`, whose strict contract requires an assistant response; use `tavrin write --commit` instead"), "backlog-only"), kPendingOnlyAliases),
    text("status",
         "Replace the status component content (repeatable for multi-line)"),
    value_named(text("lint",
         kWriteLintHelp), "MODE"),
    value_named(with_kind(text_list("commit_sibling",
              "Cross-repo sibling commit driven by this cycle (repeatable). After the session-document commit lands, stage and commit the named sibling working tree with a `Session-Doc:` git trailer auto-injected (URL points at the just-committed session-document blob). Stage the sibling's files before invoking `finalize` / `write --commit`. Pair each `--commit-sibling` with one `--commit-sibling-message` in the same order"), ValueKind::kPath), "REPO"),
    value_named(text_list("commit_sibling_message",
              "Commit message for each `--commit-sibling` (repeatable, positional pairing)"), "MSG"),
};

// `write` adds `--commit` after the shared arguments.
inline constexpr auto kWriteCommandArgs = [] {
  std::array<ArgDecl, std::size(kWriteArgs) + 1> args{};
  for (size_t i = 0; i < std::size(kWriteArgs); ++i) args[i] = kWriteArgs[i];
  args.back() = flag("commit",
                     "Commit the document to git after a successful write (skipped silently if not in a git repo)");
  return args;
}();

inline constexpr ArgDecl kCheckpointFileArgs[] = {file_arg()};
inline constexpr ArgDecl kStreamArgs[] = {
    file_arg(),
    with_default(count("interval", "Write-back interval in milliseconds"), "200"),
    text("agent", "Agent backend to use"),
    text("model", "Model override"),
    flag("no_git", "Skip git commit after stream completes"),
    value_named(text("lint", kStreamLintHelp), "MODE"),
};
inline constexpr ArgDecl kTemplateInfoArgs[] = {file_arg("Path to the document")};

inline constexpr std::string_view kFinalizeAlias[] = {"finalize"};

inline constexpr CommandDecl kWriteCommand{
    .name = "write", .about = "Append an assistant response to a session document (reads from stdin)",
    .args = kWriteCommandArgs};
inline constexpr CommandDecl kResponseCheckpointCommand{
    .name = "response-checkpoint", .about = "Persist a cumulative complete response section without sealing the cycle",
    .args = kCheckpointFileArgs};
inline constexpr CommandDecl kSalientCheckpointCommand{
    .name = "salient-checkpoint",
    .about = "Replace the active cycle's operator-visible, non-final salient response", .args = kCheckpointFileArgs};
inline constexpr CommandDecl kRespondCommand{
    .name = "respond", .about = "Persist the complete response and resolve the cycle to a committed state",
    .args = kWriteArgs, .visible_aliases = kFinalizeAlias};
inline constexpr CommandDecl kStreamCommand{
    .name = "stream", .about = "Stream agent output to document in real-time (CRDT merge)", .args = kStreamArgs};
inline constexpr CommandDecl kTemplateInfoCommand{
    .name = "template-info", .about = "Show template structure of a document (components, modes, content)",
    .args = kTemplateInfoArgs};

}  // namespace tavrin::commands::decl
