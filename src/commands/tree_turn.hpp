#pragma once
// `prompt`, `commit`, `dedupe`, `cancel`, `patch`, `watch`, `outline` and
// `auto-dag`: acting on one session document's turn.

#include "commands/arg_builders.hpp"
#include "commands/value_sets.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kPromptArgs[] = {
    positional("file", "Path to the session document (omit with --all)", false),
    count("answer", "Answer a prompt by selecting option N (1-based)"),
    flag("all", "Poll all active sessions instead of a single file"),
};
inline constexpr ArgDecl kFileOnlyArgs[] = {file_arg()};
inline constexpr ArgDecl kPatchArgs[] = {
    file_arg("Path to the document"),
    text_positional("component", "Component name (e.g. \"status\", \"log\")"),
    with_default(choice("mode", kPatchModeNames, "Patch mode override. Defaults to replace"), "replace"),
    text_positional("content", "Replacement content (reads from stdin if omitted)", false),
};
inline constexpr ArgDecl kWatchArgs[] = {
    flag("stop", "Stop the running watch daemon"),
    flag("status", "Show watch daemon status"),
    with_default(count("debounce", "Debounce delay in milliseconds"), "500"),
    with_default(checked("max_cycles", &check_count32, "Maximum agent-triggered cycles per file"), "3"),
};
inline constexpr ArgDecl kOutlineArgs[] = {
    file_arg("Path to the markdown document"),
    flag("json", "Output as JSON array"),
};
inline constexpr ArgDecl kAutoDagArgs[] = {
    file_arg("Path to the markdown document"),
    flag("json", "Output as JSON"),
};

inline constexpr CommandDecl kPromptCommand{
    .name = "prompt", .about = "Detect permission prompts from a Claude Code or OpenCode session",
    .args = kPromptArgs};
inline constexpr CommandDecl kCommitCommand{
    .name = "commit", .about = "Commit a session document (git add + commit with timestamp)", .args = kFileOnlyArgs};
inline constexpr CommandDecl kDedupeCommand{
    .name = "dedupe", .about = "Remove consecutive duplicate response blocks", .args = kFileOnlyArgs};
inline constexpr CommandDecl kCancelCommand{
    .name = "cancel",
    .about = "Reclaim an orphaned cycle after an explicit run cancel: abandon an empty `preflight_started` cycle (no "
             "response capture) so the next dispatch can start fresh immediately instead of waiting for the "
             "staleness window",
    .args = kFileOnlyArgs};
inline constexpr CommandDecl kPatchCommand{
    .name = "patch", .about = "Replace content in a named component", .args = kPatchArgs};
inline constexpr CommandDecl kWatchCommand{
    .name = "watch", .about = "Watch session files for changes and auto-submit", .args = kWatchArgs};
inline constexpr CommandDecl kOutlineCommand{
    .name = "outline", .about = "Display markdown outline with section structure and token counts",
    .args = kOutlineArgs};
inline constexpr CommandDecl kAutoDagCommand{
    .name = "auto-dag",
    .about = "Plan the completion work-graph (auto-dag) for a document's backlog + review items: classify each "
             "(implementable / live-verify / IPC-capture / blocked / done) and emit a Mermaid diagram + nested list "
             "(`#auto-dag-first-class`, the tavrin analogue of `/goal`)",
    .args = kAutoDagArgs};

}  // namespace tavrin::commands::decl
