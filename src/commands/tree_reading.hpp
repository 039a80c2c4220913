#pragma once
// `read`, `response-toc`, `response-fetch`, `archive-index`,
// `archive-search` and `memory`: looking things up in a document and in the
// archive of compacted turns.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr std::string_view kBacklogIdHelp = "Exact backlog / prompt id to match (with or without leading #)";
inline constexpr std::string_view kTargetProjectDocumentHelp = "Path to a session document in the target project";
inline constexpr std::string_view kMemoryDbHelp = "Memory DB path (default: <project>/.ostrin/memory.db)";
inline constexpr std::string_view kMemoryJsonHelp = "Emit JSON instead of a human-readable summary";
inline constexpr std::string_view kMachineReadableJsonHelp = "Emit machine-readable JSON";

inline constexpr ArgDecl kReadArgs[] = {
    file_arg(),
    text("component",
         "Name of a specific component to extract (e.g. \"exchange\", \"backlog\"). If omitted, the full file is "
         "printed"),
};
inline constexpr ArgDecl kResponseTocArgs[] = {
    file_arg(),
    long_named(text("backlog_id", kBacklogIdHelp), "id"),
    text("query", "Free-text query over response headings and bodies"),
    with_default(count("limit", "Max archive entries to include"), "6"),
    flag("json", kMachineReadableJsonHelp),
};
inline constexpr ArgDecl kResponseFetchArgs[] = {
    file_arg(),
    required(text("locator", "Locator from `tavrin response-toc`")),
    with_default(count("before", "Include this many earlier adjacent sections"), "0"),
    with_default(count("after", "Include this many later adjacent sections"), "0"),
    flag("json", kMachineReadableJsonHelp),
};
inline constexpr ArgDecl kArchiveIndexArgs[] = {
    file_arg(kTargetProjectDocumentHelp),
    flag("rebuild", "Drop and rebuild the derived index from archive markdown"),
};
inline constexpr ArgDecl kArchiveSearchArgs[] = {
    file_arg(kTargetProjectDocumentHelp),
    text("query", "Free-text query over indexed archive chunks"),
    long_named(text("backlog_id", kBacklogIdHelp), "id"),
    text("session", "Restrict to a specific archived session id"),
    with_default(count("limit", "Max results to print"), "10"),
    flag("json", kMachineReadableJsonHelp),
    flag("rebuild", "Rebuild the derived index before searching"),
};

inline constexpr ArgDecl kMemoryIndexArgs[] = {
    file_arg(),
    path("db", kMemoryDbHelp),
    flag("json", kMemoryJsonHelp),
};
inline constexpr ArgDecl kMemorySearchArgs[] = {
    file_arg(),
    required(text("query", "Free-text query")),
    path("db", kMemoryDbHelp),
    with_default(count("limit", "Max results to print"), "10"),
    flag("json", kMemoryJsonHelp),
    flag("rebuild", "Index the current document before searching"),
};
inline constexpr CommandDecl kMemoryCommands[] = {
    {.name = "index", .about = "Index backlog/review/done/icebox/exchange surfaces into .ostrin/memory.db",
     .args = kMemoryIndexArgs},
    {.name = "search", .about = "Search indexed session memory plus current document tracked work",
     .args = kMemorySearchArgs},
};

inline constexpr CommandDecl kReadCommand{
    .name = "read", .about = "Print document content to stdout (full file or a single named component)",
    .args = kReadArgs};
inline constexpr CommandDecl kResponseTocCommand{
    .name = "response-toc", .about = "List live and archived response sections for targeted retrieval",
    .args = kResponseTocArgs};
inline constexpr CommandDecl kResponseFetchCommand{
    .name = "response-fetch", .about = "Load an exact live or archived response section, optionally with neighbors",
    .args = kResponseFetchArgs};
inline constexpr CommandDecl kArchiveIndexCommand{
    .name = "archive-index", .about = "Build or refresh the sqlite archive index for compacted turns",
    .args = kArchiveIndexArgs};
inline constexpr CommandDecl kArchiveSearchCommand{
    .name = "archive-search", .about = "Search the sqlite archive index for compacted turns",
    .args = kArchiveSearchArgs};
inline constexpr CommandDecl kMemoryCommand = group(
    "memory", "Index and search the tavrin session memory kept in the project's shared memory store",
    kMemoryCommands);

}  // namespace tavrin::commands::decl
