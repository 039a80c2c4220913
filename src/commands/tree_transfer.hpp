#pragma once
// `annotate`, `undo`, `extract`, `transfer`, `rename`, `migrate`, `terminal`,
// `boundary` and `notify`: documents outside the turn cycle.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kAnnotateArgs[] = {
    file_arg(),
    flag("force", "Force regeneration even if cache is valid"),
    flag("history", "Use git blame for full history attribution"),
};
inline constexpr ArgDecl kUndoArgs[] = {file_arg()};
inline constexpr ArgDecl kExtractArgs[] = {
    positional("source", "Source document"),
    positional("target", "Target document"),
    text("component", "Component name to extract from (default: exchange)"),
};
inline constexpr ArgDecl kTransferArgs[] = {
    positional("source", "Source document"),
    positional("target", "Target document"),
    text_positional("component", "Component name to transfer"),
    flag("bypass_claim", "Bypass pane ownership check on target (for cross-session transfers)"),
    text("items",
         "Transfer only specific backlog/pending or icebox items by ID (comma-separated, e.g., \"#id1,#id2\")"),
    flag("referral", "Insert a referral pointer instead of moving content (target reads source on demand)"),
};
inline constexpr ArgDecl kRenameArgs[] = {
    positional("old_path", "Original document path (may no longer exist on disk)"),
    positional("new_path", "New document path (must exist)"),
};
inline constexpr ArgDecl kMigrateArgs[] = {
    path_list("files", "Session documents to migrate"),
    flag("all", "Scan project root for all documents with deprecated markers"),
    flag("dry_run", "Preview changes without writing"),
};
inline constexpr ArgDecl kTerminalArgs[] = {
    file_arg(),
    text("session", "Tmux session name (overrides frontmatter tmux_session)"),
};
inline constexpr ArgDecl kBoundaryArgs[] = {
    file_arg(),
    text("component", "Component name (default: exchange)"),
};
inline constexpr std::string_view kNotifyPendingAdd[] = {"pending-add"};
inline constexpr std::string_view kNotifyPendingAddGated[] = {"pending-add-gated"};
inline constexpr std::string_view kNotifyNoCreatePending[] = {"no-create-pending"};
inline constexpr ArgDecl kNotifyArgs[] = {
    file_arg("Path to the document"),
    text_positional("message", "Notification message (optional when --backlog-add is used)", false),
    text("source", "Source document or session"),
    text("affects", "Sections affected (for re-evaluation directive)"),
    flag("no_commit", "Skip git commit after notification"),
    hidden_aliases(long_named(text_list("pending_add",
                                        "Add a backlog item to the target document (repeatable). Auto-creates "
                                        "agent:backlog if absent"),
                              "backlog-add"),
                   kNotifyPendingAdd),
    hidden_aliases(long_named(text_list("pending_add_gated",
                                        "Add a gated backlog item (repeatable). Like --backlog-add but assigns [/] "
                                        "instead of [ ]"),
                              "backlog-add-gated"),
                   kNotifyPendingAddGated),
    hidden_aliases(long_named(flag("no_create_pending", "Do not auto-create agent:backlog component if absent"),
                              "no-create-backlog"),
                   kNotifyNoCreatePending),
};

inline constexpr CommandDecl kAnnotateCommand{
    .name = "annotate", .about = "Generate content-source annotation sidecar for a document", .args = kAnnotateArgs};
inline constexpr CommandDecl kUndoCommand{
    .name = "undo", .about = "Undo the last agent response (restore state before response capture)",
    .args = kUndoArgs};
inline constexpr CommandDecl kExtractCommand{
    .name = "extract", .about = "Extract the last exchange entry from source to target document",
    .args = kExtractArgs};
inline constexpr CommandDecl kTransferCommand{
    .name = "transfer", .about = "Transfer entire component content from source to target document",
    .args = kTransferArgs};
inline constexpr CommandDecl kRenameCommand{
    .name = "rename", .about = "Migrate session state after a document file rename/move", .args = kRenameArgs};
inline constexpr CommandDecl kMigrateCommand{
    .name = "migrate",
    .about = "Migrate documents: rename deprecated components and strip deprecated attributes",
    .args = kMigrateArgs};
inline constexpr CommandDecl kTerminalCommand{
    .name = "terminal", .about = "Open an external terminal with tmux attached to the session", .args = kTerminalArgs};
inline constexpr CommandDecl kBoundaryCommand{
    .name = "boundary", .about = "Insert a boundary marker at the end of a component for response ordering",
    .args = kBoundaryArgs};
inline constexpr CommandDecl kNotifyCommand{
    .name = "notify", .about = "Append a blockquote notification to a document's exchange component",
    .args = kNotifyArgs};

}  // namespace tavrin::commands::decl
