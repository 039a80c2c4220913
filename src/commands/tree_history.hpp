#pragma once
// `history`, `log`, `show`, `diff`, `clean` and `checkpoint`: a document's
// git history.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kHistoryArgs[] = {
    file_arg(),
    text("restore", "Restore exchange content from a specific commit (prepend to current)"),
};
inline constexpr ArgDecl kLogArgs[] = {file_arg()};
inline constexpr ArgDecl kShowArgs[] = {
    file_arg(),
    count("back", "Show the file N commits back from HEAD (e.g. --back 1 → HEAD~1)"),
    count("at", "Show the Nth commit in git log order (0 = newest, 1 = next oldest, …)"),
    text("tag", "Show the commit pointed to by this tag"),
};
inline constexpr ArgDecl kDiffArgs[] = {
    file_arg(),
    flag("wait", "Wait for stable content (truncation detection) before computing diff"),
    text("from", "Starting git ref for historical diff (e.g. commit hash, tag, HEAD~2)"),
    text("to", "Ending git ref for historical diff (default: HEAD)"),
};
inline constexpr ArgDecl kCleanArgs[] = {
    file_arg(),
    flag("archive", "Create an archive tag before squashing (preserves full history)"),
};
inline constexpr std::string_view kCheckpointRestore[] = {"restore"};
inline constexpr ArgDecl kCheckpointArgs[] = {
    file_arg(),
    value_named(text("restore",
                     "Restore only this document from the named checkpoint tag (other files untouched); review and "
                     "commit afterward"),
                "TAG"),
    conflicts(value_named(text("diff", "Show `git diff <TAG> -- <FILE>` for the named checkpoint tag"), "TAG"),
              kCheckpointRestore),
};

inline constexpr CommandDecl kHistoryCommand{
    .name = "history", .about = "List or restore exchange component versions from git history", .args = kHistoryArgs};
inline constexpr CommandDecl kLogCommand{
    .name = "log", .about = "Annotated git log for a session document (shows pre-compact tags)", .args = kLogArgs};
inline constexpr CommandDecl kShowCommand{
    .name = "show", .about = "Show document content at a specific point in git history", .args = kShowArgs};
inline constexpr CommandDecl kDiffCommand{
    .name = "diff", .about = "Preview the diff that would be sent, or diff between two git refs", .args = kDiffArgs};
inline constexpr CommandDecl kCleanCommand{
    .name = "clean", .about = "Squash session git history into one commit", .args = kCleanArgs};
inline constexpr CommandDecl kCheckpointCommand{
    .name = "checkpoint",
    .about = "List or restore a document's pre-mutation recovery checkpoints (pre-auto-run / pre-compact tags)",
    .args = kCheckpointArgs};

}  // namespace tavrin::commands::decl
