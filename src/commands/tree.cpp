#include "commands/tree.hpp"

namespace tavrin::commands {
namespace {

using cli::ArgSpec;
using cli::CommandSpec;
using cli::Form;
using cli::ValueKind;

constexpr ArgSpec kRunArgs[] = {
    {.id = "file", .form = Form::kPositional, .kind = ValueKind::kPath, .value_name = "FILE",
     .help = "Path to the session document", .required = true},
    {.id = "branch", .form = Form::kFlag, .short_name = 'b', .no_long = true,
     .help = "Auto-create a branch for session commits"},
    {.id = "agent", .form = Form::kOption, .help = "Agent backend to use"},
    {.id = "model", .form = Form::kOption, .help = "Model override"},
    {.id = "dry_run", .form = Form::kFlag, .help = "Preview what would be sent without submitting"},
    {.id = "no_git", .form = Form::kFlag, .help = "Skip git commit after submit"},
    {.id = "force_disk", .form = Form::kFlag,
     .help = "Allow run closeout recovery writes to bypass editor IPC when no listener is attached"},
};

constexpr std::string_view kRespondAliases[] = {"finalize"};
constexpr std::string_view kRepairAliases[] = {"recover"};
constexpr std::string_view kDoctorAliases[] = {"diagnose"};
constexpr std::string_view kBacklogHiddenAliases[] = {"pending"};

// Commands whose arguments are not declared yet keep their words as raw
// text; their dispatch rows answer that they are not available.
constexpr CommandSpec kTopLevel[] = {
    {.name = "run", .about = "Run a session: diff, send to agent, write response by document mode", .args = kRunArgs},
    {.name = "history", .about = "List or restore exchange component versions from git history", .accepts_anything = true},
    {.name = "log", .about = "Annotated git log for a session document (shows pre-compact tags)", .accepts_anything = true},
    {.name = "ops", .about = "Inspect operational logs", .help_when_empty = true, .accepts_anything = true},
    {.name = "verify-op-capture", .about = "Verify editor op-capture producer and merge-consumer evidence in ops.log", .accepts_anything = true},
    {.name = "show", .about = "Show document content at a specific point in git history", .accepts_anything = true},
    {.name = "init", .about = "Scaffold a new session document (omit file to initialize project)", .accepts_anything = true},
    {.name = "install", .about = "System-level setup: check prerequisites, install editor plugins", .accepts_anything = true},
    {.name = "diff", .about = "Preview the diff that would be sent, or diff between two git refs", .accepts_anything = true},
    {.name = "exchange", .about = "Structural operations on the agent:exchange component (node-safe: no cross-response merge bleed; re-baselines snapshot + CRDT)", .help_when_empty = true, .accepts_anything = true},
    {.name = "reset", .about = "Clear session ID and delete or rebuild snapshot state", .accepts_anything = true},
    {.name = "clean", .about = "Squash session git history into one commit", .accepts_anything = true},
    {.name = "audit-docs", .about = "Audit instruction files against the codebase", .accepts_anything = true},
    {.name = "gc", .about = "Garbage-collect orphaned files in .tavrin/", .accepts_anything = true},
    {.name = "checkpoint", .about = "List or restore a document's pre-mutation recovery checkpoints (pre-auto-run / pre-compact tags)", .accepts_anything = true},
    {.name = "start", .about = "Start Claude in a tmux pane and register the session", .accepts_anything = true},
    {.name = "route", .about = "Route tavrin command to the correct tmux pane", .accepts_anything = true},
    {.name = "prompt", .about = "Detect permission prompts from a Claude Code or OpenCode session", .accepts_anything = true},
    {.name = "commit", .about = "Commit a session document (git add + commit with timestamp)", .accepts_anything = true},
    {.name = "dedupe", .about = "Remove consecutive duplicate response blocks", .accepts_anything = true},
    {.name = "cancel", .about = "Reclaim an orphaned cycle after an explicit run cancel: abandon an empty `preflight_started` cycle (no response capture) so the next dispatch can start fresh immediately instead of waiting for the staleness window", .accepts_anything = true},
    {.name = "claim", .about = "Claim a document for a tmux pane", .accepts_anything = true},
    {.name = "drain-claim", .about = "Claim (or release) the drain-owner lease for a self-driving harness loop (#kp5z / #qflood). The Claude Code `/loop` auto-loop refreshes this lease just before re-invoking `/loop` so the supervisor idle-queue watch defers instead of double-injecting `tavrin <FILE>` into the live input queue", .accepts_anything = true},
    {.name = "focus", .about = "Focus the tmux pane for a session document", .accepts_anything = true},
    {.name = "layout", .about = "Arrange tmux panes to mirror editor split layout", .accepts_anything = true},
    {.name = "sync", .about = "Sync tmux panes to a 2D columnar layout matching the editor", .accepts_anything = true},
    {.name = "patch", .about = "Replace content in a named component", .accepts_anything = true},
    {.name = "watch", .about = "Watch session files for changes and auto-submit", .accepts_anything = true},
    {.name = "outline", .about = "Display markdown outline with section structure and token counts", .accepts_anything = true},
    {.name = "auto-dag", .about = "Plan the completion work-graph (auto-dag) for a document's backlog + review items: classify each (implementable / live-verify / IPC-capture / blocked / done) and emit a Mermaid diagram + nested list (`#auto-dag-first-class`, the tavrin analogue of `/goal`)", .accepts_anything = true},
    {.name = "resync", .about = "Validate the durable session registry against live tmux panes, remove stale entries", .accepts_anything = true},
    {.name = "fix", .about = "Fix stale routing/session issues globally or for one session document (`resync --fix` alias)", .accepts_anything = true},
    {.name = "skill", .about = "Manage the Claude Code skill definition", .help_when_empty = true, .accepts_anything = true},
    {.name = "plugin", .about = "Manage editor plugins", .help_when_empty = true, .accepts_anything = true},
    {.name = "write", .about = "Append an assistant response to a session document (reads from stdin)", .accepts_anything = true},
    {.name = "response-checkpoint", .about = "Persist a cumulative complete response section without sealing the cycle", .accepts_anything = true},
    {.name = "salient-checkpoint", .about = "Replace the active cycle's operator-visible, non-final salient response", .accepts_anything = true},
    {.name = "respond", .about = "Persist the complete response and resolve the cycle to a committed state", .visible_aliases = kRespondAliases, .accepts_anything = true},
    {.name = "stream", .about = "Stream agent output to document in real-time (CRDT merge)", .accepts_anything = true},
    {.name = "template-info", .about = "Show template structure of a document (components, modes, content)", .accepts_anything = true},
    {.name = "repair", .about = "Repair an orphaned response or stale document cycle (`recover` alias kept)", .visible_aliases = kRepairAliases, .accepts_anything = true},
    {.name = "admit", .about = "Admit a live agent request by opening a lightweight response-cycle checkpoint", .accepts_anything = true},
    {.name = "preflight", .about = "Run all pre-agent steps (repair, commit, claims, diff, document HEAD) and output JSON", .accepts_anything = true},
    {.name = "doctor", .about = "Diagnose workflow invariant status for a session document", .visible_aliases = kDoctorAliases, .accepts_anything = true},
    {.name = "autofix", .about = "Plan and optionally apply catalog-safe workflow invariant repairs", .accepts_anything = true},
    {.name = "session-check", .about = "Check end-of-cycle write invariant — nonzero exit if the cycle is open or a likely direct response patchback bypassed tavrin", .accepts_anything = true},
    {.name = "mcp", .about = "Run tavrin's stdio MCP server", .help_when_empty = true, .accepts_anything = true},
    {.name = "zed-lsp", .about = "Run the supplemental Markdown language server used by the Zed extension"},
    {.name = "serve", .about = "Serve a localhost HTTP markdown editor for one document or a project session list", .accepts_anything = true},
    {.name = "describe-image", .about = "Describe an image file using a vision-capable AI model", .accepts_anything = true},
    {.name = "read", .about = "Print document content to stdout (full file or a single named component)", .accepts_anything = true},
    {.name = "response-toc", .about = "List live and archived response sections for targeted retrieval", .accepts_anything = true},
    {.name = "response-fetch", .about = "Load an exact live or archived response section, optionally with neighbors", .accepts_anything = true},
    {.name = "archive-index", .about = "Build or refresh the sqlite archive index for compacted turns", .accepts_anything = true},
    {.name = "archive-search", .about = "Search the sqlite archive index for compacted turns", .accepts_anything = true},
    {.name = "memory", .about = "Index and search the tavrin session memory", .help_when_empty = true, .accepts_anything = true},
    {.name = "compact", .about = "Archive old exchanges / compact component content", .accepts_anything = true},
    {.name = "convert", .about = "Convert a document between append and template modes", .accepts_anything = true},
    {.name = "resume-id", .about = "Record the harness conversation id this document resumes", .accepts_anything = true},
    {.name = "mode", .about = "Get or set the document mode (format + write strategy)", .accepts_anything = true},
    {.name = "claims", .about = "Print and clear the claims log (.tavrin/claims.log)"},
    {.name = "parallel", .about = "Fan-out: decompose task into parallel worktree-isolated subagents", .accepts_anything = true},
    {.name = "orchestrate", .about = "Orchestrate sequential, parallel, or dependency-aware task batches against one document", .accepts_anything = true},
    {.name = "autoclaim", .about = "Re-establish claims after context compaction (SessionStart hook)"},
    {.name = "turn-status", .about = "Surface turn-in-progress status on the agent's own tmux pane border. Hook-driven: `UserPromptSubmit` runs `active`, `Stop` runs `idle` (#claude-busy-status-during-active-turn). Best-effort; no-op outside tmux", .help_when_empty = true, .accepts_anything = true},
    {.name = "plan", .about = "Derive a structured post-preflight planning/dispatch record for a document", .accepts_anything = true},
    {.name = "jobs", .about = "Manage lower-agent job packets for a session document", .help_when_empty = true, .accepts_anything = true},
    {.name = "upgrade", .about = "Check for updates and upgrade to the latest version"},
    {.name = "annotate", .about = "Generate content-source annotation sidecar for a document", .accepts_anything = true},
    {.name = "undo", .about = "Undo the last agent response (restore state before response capture)", .accepts_anything = true},
    {.name = "extract", .about = "Extract the last exchange entry from source to target document", .accepts_anything = true},
    {.name = "transfer", .about = "Transfer entire component content from source to target document", .accepts_anything = true},
    {.name = "rename", .about = "Migrate session state after a document file rename/move", .accepts_anything = true},
    {.name = "migrate", .about = "Migrate documents: rename deprecated components and strip deprecated attributes", .accepts_anything = true},
    {.name = "terminal", .about = "Open an external terminal with tmux attached to the session", .accepts_anything = true},
    {.name = "boundary", .about = "Insert a boundary marker at the end of a component for response ordering", .accepts_anything = true},
    {.name = "notify", .about = "Append a blockquote notification to a document's exchange component", .accepts_anything = true},
    {.name = "lib-path", .about = "Print the path to the shared library (libtavrin.so/dylib/dll)"},
    {.name = "gc-libs", .about = "Remove stale versioned shared libraries not in use", .accepts_anything = true},
    {.name = "lib-install", .about = "Install versioned shared library with atomic symlink swap", .accepts_anything = true},
    {.name = "binary-install", .about = "Atomically install an already-built tavrin executable (internal build handoff)", .hidden = true, .accepts_anything = true},
    {.name = "reliable-sync-status", .about = "Show the controller-owned reliable-sync liveness/registration plane", .accepts_anything = true},
    {.name = "self-install", .about = "Install this committed checkout from an isolated sibling git worktree", .accepts_anything = true},
    {.name = "commands", .about = "List all available commands as JSON (for editor plugin autocomplete)"},
    {.name = "hook", .about = "Hook system for cross-session coordination", .help_when_empty = true, .accepts_anything = true},
    {.name = "cleanup", .about = "Clean up document: compact, prune pending, apply callback results", .accepts_anything = true},
    {.name = "backlog", .about = "Manage the agent:backlog component (`pending` is a deprecated alias)", .help_when_empty = true, .hidden_aliases = kBacklogHiddenAliases, .accepts_anything = true},
    {.name = "icebox", .about = "Manage the agent:icebox component", .help_when_empty = true, .accepts_anything = true},
    {.name = "review", .about = "Operate on the review component of a session document", .help_when_empty = true, .accepts_anything = true},
    {.name = "queue", .about = "Manage the agent:queue component", .help_when_empty = true, .accepts_anything = true},
    {.name = "resolve-gate", .about = "Resolve typed gates across tracked documents. Scans documents under the project root for [/<type>] items and flips to [x]. Designed for hook integration: `tavrin resolve-gate release`", .accepts_anything = true},
    {.name = "callback", .about = "Manage bidirectional IPC callbacks", .help_when_empty = true, .accepts_anything = true},
    {.name = "session", .about = "Show or change the configured tmux session", .accepts_anything = true},
    {.name = "controller", .about = "Manage the project-local controller shell", .help_when_empty = true, .accepts_anything = true},
    {.name = "admin", .about = "Fleet-wide actor admin control plane (`#ipc-admin-api`)", .help_when_empty = true, .accepts_anything = true},
};

constexpr CommandSpec kRoot{
    .name = "tavrin",
    .about = "Interactive document sessions with AI agents",
    .subcommands = kTopLevel,
    .subcommand_mode = cli::Subcommands::kRequired,
    .help_when_empty = true,
    .version = kVersion,
};

}  // namespace

const cli::CommandSpec& build_cli_command() { return kRoot; }

}  // namespace tavrin::commands
