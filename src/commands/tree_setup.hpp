#pragma once
// `ops`, `verify-op-capture`, `init`, `install`, `exchange`, `reset`,
// `audit-docs` and `gc`: setting a project up and looking after its state.

#include "commands/arg_builders.hpp"
#include "commands/groups_exchange.hpp"
#include "commands/groups_ops.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kVerifyOpCaptureArgs[] = {
    file_arg(),
    flag("expect_cafe_demo", "Require the canonical café 日本 😀 byte-offset evidence"),
};
inline constexpr ArgDecl kInitArgs[] = {
    positional("file", "Path for the new session document (omit to initialize project)", false),
    text_positional("title", "Session title", false),
    text("agent", "Agent backend to use"),
    text("mode", "Document mode: append (default) or template"),
};
inline constexpr ArgDecl kInstallArgs[] = {
    text("editor", "Editor to install plugin for (jetbrains or vscode; auto-detected if omitted)"),
    flag("skip_prereqs", "Skip prerequisite checks"),
    flag("skip_plugins", "Skip plugin installation"),
};
inline constexpr ArgDecl kResetArgs[] = {
    file_arg(),
    flag("from_current", "Rebuild snapshot and CRDT state from the current visible markdown"),
    flag("preserve_session", "With --from-current, preserve resume/session metadata and capture history"),
    flag("force_disk",
         "Bypass editor convergence and write reset-owned document mutations directly to disk. Intended for "
         "explicit recovery/headless invocations"),
};
inline constexpr ArgDecl kAuditDocsArgs[] = {
    path("root", "Project root directory (auto-detected if omitted)"),
};
inline constexpr ArgDecl kGcArgs[] = {
    path("root", "Project root directory (auto-detected if omitted)"),
    flag("dry_run", "Show what would be deleted without deleting"),
};

inline constexpr CommandDecl kOpsCommand = group("ops", "Inspect operational logs", kOpsCommands);
inline constexpr CommandDecl kVerifyOpCaptureCommand{
    .name = "verify-op-capture",
    .about = "Verify editor op-capture producer and merge-consumer evidence in ops.log",
    .args = kVerifyOpCaptureArgs};
inline constexpr CommandDecl kInitCommand{
    .name = "init", .about = "Scaffold a new session document (omit file to initialize project)", .args = kInitArgs};
inline constexpr CommandDecl kInstallCommand{
    .name = "install", .about = "System-level setup: check prerequisites, install editor plugins",
    .args = kInstallArgs};
inline constexpr CommandDecl kExchangeCommand = group(
    "exchange",
    "Structural operations on the agent:exchange component (node-safe: no cross-response merge bleed; re-baselines "
    "snapshot + CRDT)",
    kExchangeCommands);
inline constexpr CommandDecl kResetCommand{
    .name = "reset", .about = "Clear session ID and delete or rebuild snapshot state", .args = kResetArgs};
inline constexpr CommandDecl kAuditDocsCommand{
    .name = "audit-docs", .about = "Audit instruction files against the codebase", .args = kAuditDocsArgs};
inline constexpr CommandDecl kGcCommand{
    .name = "gc", .about = "Garbage-collect orphaned files in .tavrin/", .args = kGcArgs};

}  // namespace tavrin::commands::decl
