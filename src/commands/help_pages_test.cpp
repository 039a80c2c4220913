// Golden help pages: the root, two commands with many or hidden options,
// a group with hidden nested commands and a group nested in a group.

#include <gtest/gtest.h>

#include "cli/parser.hpp"
#include "commands/tree.hpp"

namespace tavrin::commands {
namespace {

TEST(HelpPages, Root) {
  EXPECT_EQ(cli::render_help(build_cli_command(), {}, true), R"golden(Interactive document sessions with AI agents

Usage: tavrin <COMMAND>

Commands:
  run                   Run a session: diff, send to agent, write response by document mode
  history               List or restore exchange component versions from git history
  log                   Annotated git log for a session document (shows pre-compact tags)
  ops                   Inspect operational logs
  verify-op-capture     Verify editor op-capture producer and merge-consumer evidence in ops.log
  show                  Show document content at a specific point in git history
  init                  Scaffold a new session document (omit file to initialize project)
  install               System-level setup: check prerequisites, install editor plugins
  diff                  Preview the diff that would be sent, or diff between two git refs
  exchange              Structural operations on the agent:exchange component (node-safe: no cross-response merge bleed; re-baselines snapshot + CRDT)
  reset                 Clear session ID and delete or rebuild snapshot state
  clean                 Squash session git history into one commit
  audit-docs            Audit instruction files against the codebase
  gc                    Garbage-collect orphaned files in .tavrin/
  checkpoint            List or restore a document's pre-mutation recovery checkpoints (pre-auto-run / pre-compact tags)
  start                 Start Claude in a tmux pane and register the session
  route                 Route tavrin command to the correct tmux pane
  prompt                Detect permission prompts from a Claude Code or OpenCode session
  commit                Commit a session document (git add + commit with timestamp)
  dedupe                Remove consecutive duplicate response blocks
  cancel                Reclaim an orphaned cycle after an explicit run cancel: abandon an empty `preflight_started` cycle (no response capture) so the next dispatch can start fresh immediately instead of waiting for the staleness window
  claim                 Claim a document for a tmux pane
  drain-claim           Claim (or release) the drain-owner lease for a self-driving harness loop (#kp5z / #qflood). The Claude Code `/loop` auto-loop refreshes this lease just before re-invoking `/loop` so the supervisor idle-queue watch defers instead of double-injecting `tavrin <FILE>` into the live input queue
  focus                 Focus the tmux pane for a session document
  layout                Arrange tmux panes to mirror editor split layout
  sync                  Sync tmux panes to a 2D columnar layout matching the editor
  patch                 Replace content in a named component
  watch                 Watch session files for changes and auto-submit
  outline               Display markdown outline with section structure and token counts
  auto-dag              Plan the completion work-graph (auto-dag) for a document's backlog + review items: classify each (implementable / live-verify / IPC-capture / blocked / done) and emit a Mermaid diagram + nested list (`#auto-dag-first-class`, the tavrin analogue of `/goal`)
  resync                Validate the durable session registry against live tmux panes, remove stale entries
  fix                   Fix stale routing/session issues globally or for one session document (`resync --fix` alias)
  skill                 Manage the Claude Code skill definition
  plugin                Manage editor plugins
  write                 Append an assistant response to a session document (reads from stdin)
  response-checkpoint   Persist a cumulative complete response section without sealing the cycle
  salient-checkpoint    Replace the active cycle's operator-visible, non-final salient response
  respond               Persist the complete response and resolve the cycle to a committed state [aliases: finalize]
  stream                Stream agent output to document in real-time (CRDT merge)
  template-info         Show template structure of a document (components, modes, content)
  repair                Repair an orphaned response or stale document cycle (`recover` alias kept) [aliases: recover]
  admit                 Admit a live agent request by opening a lightweight response-cycle checkpoint
  preflight             Run all pre-agent steps (repair, commit, claims, diff, document HEAD) and output JSON
  doctor                Diagnose workflow invariant status for a session document [aliases: diagnose]
  autofix               Plan and optionally apply catalog-safe workflow invariant repairs
  session-check         Check end-of-cycle write invariant — nonzero exit if the cycle is open or a likely direct response patchback bypassed tavrin
  mcp                   Run tavrin's stdio MCP server
  zed-lsp               Run the supplemental Markdown language server used by the Zed extension
  serve                 Serve a localhost HTTP markdown editor for one document or a project session list
  describe-image        Describe an image file using a vision-capable AI model
  read                  Print document content to stdout (full file or a single named component)
  response-toc          List live and archived response sections for targeted retrieval
  response-fetch        Load an exact live or archived response section, optionally with neighbors
  archive-index         Build or refresh the sqlite archive index for compacted turns
  archive-search        Search the sqlite archive index for compacted turns
  memory                Index and search the tavrin session memory kept in the project's shared memory store
  compact               Archive old exchanges / compact component content
  convert               Convert a document between append and template modes
  resume-id             Record the harness conversation id this document resumes
  mode                  Get or set the document mode (format + write strategy)
  claims                Print and clear the claims log (.tavrin/claims.log)
  parallel              Fan-out: decompose task into parallel worktree-isolated subagents
  orchestrate           Orchestrate sequential, parallel, or dependency-aware task batches against one document
  autoclaim             Re-establish claims after context compaction (SessionStart hook)
  turn-status           Surface turn-in-progress status on the agent's own tmux pane border. Hook-driven: `UserPromptSubmit` runs `active`, `Stop` runs `idle` (#claude-busy-status-during-active-turn). Best-effort; no-op outside tmux
  plan                  Derive a structured post-preflight planning/dispatch record for a document
  jobs                  Manage lower-agent job packets for a session document
  upgrade               Check for updates and upgrade to the latest version
  annotate              Generate content-source annotation sidecar for a document
  undo                  Undo the last agent response (restore state before response capture)
  extract               Extract the last exchange entry from source to target document
  transfer              Transfer entire component content from source to target document
  rename                Migrate session state after a document file rename/move
  migrate               Migrate documents: rename deprecated components and strip deprecated attributes
  terminal              Open an external terminal with tmux attached to the session
  boundary              Insert a boundary marker at the end of a component for response ordering
  notify                Append a blockquote notification to a document's exchange component
  lib-path              Print the path to the shared library (libtavrin.so/dylib/dll)
  gc-libs               Remove stale versioned shared libraries not in use
  lib-install           Install versioned shared library with atomic symlink swap
  reliable-sync-status  Show the controller-owned reliable-sync liveness/registration plane
  self-install          Install this committed checkout from an isolated sibling git worktree
  commands              List all available commands as JSON (for editor plugin autocomplete)
  hook                  Hook system for cross-session coordination
  cleanup               Clean up document: compact, prune pending, apply callback results
  backlog               Manage the agent:backlog component (`pending` is a deprecated alias)
  icebox                Manage the agent:icebox component
  review                Operate on the review component of a session document
  queue                 Manage the agent:queue component
  resolve-gate          Resolve typed gates across tracked documents. Scans documents under the project root for [/<type>] items and flips to [x]. Designed for hook integration: `tavrin resolve-gate release`
  callback              Manage bidirectional IPC callbacks
  session               Show or change the configured tmux session
  controller            Manage the project-local controller shell
  admin                 Fleet-wide actor admin control plane (`#ipc-admin-api`)
  help                  Print this message or the help of the given subcommand(s)

Options:
  -h, --help     Print help
  -V, --version  Print version
)golden");
}

TEST(HelpPages, Write) {
  EXPECT_EQ(cli::render_help(build_cli_command(), {"write"}, true), R"golden(Append an assistant response to a session document (reads from stdin)

Usage: tavrin write [OPTIONS] <FILE>

Arguments:
  <FILE>  Path to the session document

Options:
      --template                                       Template mode: parse <!-- patch:name --> blocks and apply to components
      --stream                                         Stream mode: template patches with CRDT merge (conflict-free)
      --ipc                                            IPC mode: deliver a typed intent to the registered PID-scoped editor endpoint
      --force-disk                                     Force direct disk write, skip IPC even when plugin is installed
      --origin <ORIGIN>                                Write origin identifier for tracing (e.g., "skill", "watch", "stream")
      --no-followups                                   Declare that this response intentionally creates no actionable follow-up work. This is the first-class equivalent of the transient no-pending-capture marker
      --backlog-add <PENDING_ADD>                      Add a new backlog item at the beginning of the list (repeatable). Multiple flags in one invocation land in flag order, top-down: the first `--backlog-add` is topmost (what you read is what you get). For a specific interleave with existing items, use `--backlog-add-after`/`--backlog-add-before`. Prefix with canonical `id=<custom> ` to preserve a custom id instead of generating one. Leading `[#custom] ` is also accepted as compatibility input
      --backlog-add-to <FILE> <TEXT>                   Add a new backlog item to another document's backlog (repeatable pairs: FILE TEXT). Prefix TEXT with canonical `id=<custom> ` to preserve a custom id
      --backlog-add-gated <PENDING_ADD_GATED>          Add a new gated backlog item at the beginning of the list (repeatable). Like `--backlog-add`, multiple flags land in flag order, top-down (first flag topmost). Prefix with canonical `id=<custom> ` to preserve a custom id instead of generating one. Leading `[#custom] ` is also accepted as compatibility input
      --backlog-add-after <ID> <TEXT>                  Add a new backlog item immediately AFTER an existing item (repeatable pairs: ID TEXT). Chains build a deterministic order: `--backlog-add-after A "B" --backlog-add-after B "C"` -> A->B->C
      --backlog-add-before <ID> <TEXT>                 Add a new backlog item immediately BEFORE an existing item (repeatable pairs: ID TEXT)
      --backlog-add-back <PENDING_ADD_BACK>            Add a new backlog item at the END of the active list (repeatable). Alias `--backlog-append`
      --backlog-queue-placement <prepend|append>       Where items created this cycle land in `agent:queue` when the backlog carries a `queue` attribute: `prepend` (default — the queue head, since a follow-up filed by the turn that just ran is the most task-relevant work) or `append` (the tail, for work that should not preempt the current drain)
      --icebox-add <ICEBOX_ADD>                        Add a new icebox item at the beginning of the list (repeatable)
      --icebox-add-after <ID> <TEXT>                   Add a new icebox item immediately AFTER an existing item (repeatable pairs: ID TEXT)
      --icebox-add-before <ID> <TEXT>                  Add a new icebox item immediately BEFORE an existing item (repeatable pairs: ID TEXT)
      --icebox-add-back <ICEBOX_ADD_BACK>              Add a new icebox item at the END of the list (repeatable). Alias `--icebox-append`
      --icebox-edit <ICEBOX_EDIT>                      Edit an icebox item: `id=new text` (repeatable)
      --icebox-clear                                   Clear all icebox items
      --icebox-reorder <ICEBOX_REORDER>                Reorder icebox items by comma-separated hash ids
      --done <PENDING_DONE>                            Mark a backlog or icebox item `[x]` by hash id (repeatable)
      --backlog-edit <PENDING_EDIT>                    Edit a backlog item: `id=new text` (repeatable)
      --backlog-clear                                  Clear all backlog items
      --backlog-reorder <PENDING_REORDER>              Reorder backlog items by comma-separated hash ids
      --backlog-gate <PENDING_GATE>                    Transition a backlog item to `[/]` (gated) by hash id (repeatable). Idempotent on already-gated items; errors on `[x]` items
      --backlog-ungate <PENDING_UNGATE>                Transition a backlog item from `[/]` back to `[ ]` by hash id (repeatable). Errors on `[ ]` or `[x]` items — the source must be gated
      --backlog-resolve-gate <PENDING_RESOLVE_GATE>    Resolve all items matching a typed gate (e.g., [/release] → [x])
      --backlog-set-gate-type <PENDING_SET_GATE_TYPE>  Set a typed gate on a gated item: `id=gate_type` (e.g., `gqep=release`)
      --backlog-set-verify <PENDING_SET_VERIFY>        Set a typed proof/disproof verify predicate on a gated item so the gate auto-resolves from ops.log markers (`#optverify`): `id=verify=ops_log:<marker>;disproof=ops_log:<text>` (repeatable). The gate-set timestamp is stamped automatically
      --review-add <REVIEW_ADD>                        Add a new gated item directly to the review list (repeatable)
      --review-edit <REVIEW_EDIT>                      Edit a review item: `id=new text` (repeatable)
      --review-remove <REVIEW_REMOVE>                  Remove a review item by id, deleting every entry that shares the id (clears stale or duplicate review entries; repeatable)
      --review-resolve <REVIEW_RESOLVE>                Resolve a review item by id: remove from `agent:review` and archive to `agent:done` (the completion path; repeatable)
      --backlog-only                                   Only mutate tracked-work components — skip stdin reading and exchange synthesis. Requires at least one backlog/icebox/review mutation flag; incompatible with --template/--stream/--ipc. Unavailable on `respond`/`finalize`, whose strict contract requires an assistant response; use `tavrin write --commit` instead
      --status <STATUS>                                Replace the status component content (repeatable for multi-line)
      --lint <MODE>                                    Override the vintrel tavrin lint dialect mode for this run. Values: `off | warn | strict`. Precedence: CLI > frontmatter `tavrin_lint_dialect` > workspace `.tavrin/config.toml` `[lint] dialect` > default (`warn`)
      --commit-sibling <REPO>                          Cross-repo sibling commit driven by this cycle (repeatable). After the session-document commit lands, stage and commit the named sibling working tree with a `Session-Doc:` git trailer auto-injected (URL points at the just-committed session-document blob). Stage the sibling's files before invoking `finalize` / `write --commit`. Pair each `--commit-sibling` with one `--commit-sibling-message` in the same order
      --commit-sibling-message <MSG>                   Commit message for each `--commit-sibling` (repeatable, positional pairing)
      --commit                                         Commit the document to git after a successful write (skipped silently if not in a git repo)
  -h, --help                                           Print help
)golden");
}

TEST(HelpPages, Start) {
  EXPECT_EQ(cli::render_help(build_cli_command(), {"start"}, true), R"golden(Start Claude in a tmux pane and register the session

Usage: tavrin start [OPTIONS] <FILE>

Arguments:
  <FILE>  Path to the session document

Options:
      --force          Force binding the session to the current tmux pane, even if a live owner already exists in another pane
      --resume [<ID>]  Resume the harness conversation instead of starting a fresh one. This is the DEFAULT: with no `--resume`/`--fresh` flag at all, a start still resumes the id recorded in the document's `resume:` frontmatter when one is on record (never the harness's continue-latest mode — only ever this document's own id). Pass `--resume <ID>` to resume a specific conversation explicitly, or bare `--resume` to make the default lookup explicit
      --fresh          Start a brand-new conversation even if this document has a recorded `resume:` id. Overrides the default resume-if-recorded behavior
  -h, --help           Print help
)golden");
}

TEST(HelpPages, Controller) {
  EXPECT_EQ(cli::render_help(build_cli_command(), {"controller"}, true), R"golden(Manage the project-local controller shell

Usage: tavrin controller <COMMAND>

Commands:
  status    Show project controller status as JSON
  shutdown  Stop the project controller if it is running
  restart   Restart/recycle the project controller (out-of-band; works on a spin-wedged controller that no longer services RPCs). Checkpoints route-owned state first; the lazy launcher relaunches a fresh controller
  help      Print this message or the help of the given subcommand(s)

Options:
  -h, --help  Print help
)golden");
}

TEST(HelpPages, AdminQueue) {
  EXPECT_EQ(cli::render_help(build_cli_command(), {"admin", "queue"}, true), R"golden(Pause, resume, or drain queue work through the controller

Usage: tavrin admin queue <COMMAND>

Commands:
  pause   Pause queue dispatch for a document or project
  resume  Resume queue dispatch for a document or project
  drain   Mark a queue as draining; busy actors block new dispatch until ready
  help    Print this message or the help of the given subcommand(s)

Options:
  -h, --help  Print help
)golden");
}

}  // namespace
}  // namespace tavrin::commands
