#pragma once
// `compact`, `convert`, `resume-id`, `mode`, `claims` and `parallel`: how a
// document is stored and worked on.

#include "commands/arg_builders.hpp"
#include "commands/value_sets.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kCompactArgs[] = {
    file_arg(),
    count("keep",
          "Number of recent exchanges/topics to keep. Append mode default: 2. Template mode: omit to archive all "
          "(full compact), or pass N to keep last N `### Re:` topic sections (partial compact)"),
    text("component", "Component to compact (template/stream mode, default: exchange)"),
    text("message", "Summary message to replace content with"),
    text("tag",
         "Git tag name for pre-compact checkpoint (default: auto-generated tavrin/<doc-name>/pre-compact-N). Use "
         "\"skip\" to disable tagging"),
    flag("commit", "Close out compaction via the tavrin commit path and verify VCS refresh when available"),
    flag("force_disk", "Allow compact to bypass editor IPC when no listener is attached"),
};
inline constexpr ArgDecl kConvertArgs[] = {
    file_arg(),
    {.id = "mode", .form = Form::kPositional, .kind = ValueKind::kChoice,
     .help = "Target mode (deprecated positional — use --tavrin-format / --tavrin-write instead)",
     .choices = kTavrinModeNames, .choice_help = kTavrinModeHelp},
    {.id = "tavrin_format", .form = Form::kOption, .kind = ValueKind::kChoice,
     .help = "Set document format (append | template)", .choices = kTavrinFormatNames,
     .hidden_choices = kTavrinFormatAliases, .choice_help = kTavrinFormatHelp},
    {.id = "tavrin_write", .form = Form::kOption, .kind = ValueKind::kChoice,
     .help = "Set write strategy (merge | crdt)", .choices = kTavrinWriteNames, .choice_help = kTavrinWriteHelp},
};
inline constexpr ArgDecl kResumeIdArgs[] = {
    file_arg(),
    text_positional("id", "Harness conversation id (e.g. a Claude Code session UUID)"),
};
inline constexpr ArgDecl kModeArgs[] = {
    file_arg(),
    text("set", "Set mode: append or template (deprecated — use --format / --write)"),
};
inline constexpr ArgDecl kParallelArgs[] = {
    file_arg(),
    long_named(text_list("tasks_explicit", "Explicit subtask descriptions (repeatable)"), "task"),
    text("model", "Model override for subtask agents"),
    flag("no_git", "Skip git commits in worktrees"),
    flag("no_worktree", "Run without worktrees (read-only tasks, shared CWD)"),
    with_default(count("timeout", "Per-task timeout in seconds"), "600"),
    flag("dry_run", "Show plan without executing"),
};

inline constexpr CommandDecl kCompactCommand{
    .name = "compact", .about = "Archive old exchanges / compact component content", .args = kCompactArgs};
inline constexpr CommandDecl kConvertCommand{
    .name = "convert", .about = "Convert a document between append and template modes", .args = kConvertArgs};
inline constexpr CommandDecl kResumeIdCommand{
    .name = "resume-id",
    .about = "Record the harness conversation id this document resumes",
    .long_about = "Record the harness conversation id this document resumes.\n\nNormally set automatically at launch "
                  "(`#resumecapture`). Use this to adopt a conversation tavrin did not start, or to repair a lost id.",
    .args = kResumeIdArgs};
inline constexpr CommandDecl kModeCommand{
    .name = "mode", .about = "Get or set the document mode (format + write strategy)", .args = kModeArgs};
inline constexpr CommandDecl kClaimsCommand{
    .name = "claims", .about = "Print and clear the claims log (.tavrin/claims.log)"};
inline constexpr CommandDecl kParallelCommand{
    .name = "parallel", .about = "Fan-out: decompose task into parallel worktree-isolated subagents",
    .args = kParallelArgs};

}  // namespace tavrin::commands::decl
