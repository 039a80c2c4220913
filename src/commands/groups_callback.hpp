#pragma once
// `callback`: the callback requests and responses of a document.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kCallbackRequestArgs[] = {
    file_arg(),
    text_positional("operations", "Operations requested (comma-separated: compact,prune-pending,summary)"),
    text("context", "Optional additional context"),
    with_default(count("ttl", "TTL in seconds before the request expires"), "300"),
};
inline constexpr ArgDecl kCallbackReadArgs[] = {file_arg()};
inline constexpr ArgDecl kCallbackRespondArgs[] = {
    file_arg(),
    required(text("request_id", "The request_id to respond to (must match the pending request)")),
    with_default(text("status", "Response status: \"success\" or \"error\""), "success"),
    required(text("summary", "Summary text")),
};
inline constexpr ArgDecl kCallbackGcArgs[] = {text("root", "Project root directory")};

inline constexpr CommandDecl kCallbackCommands[] = {
    {.name = "request", .about = "Create a callback request for a document", .args = kCallbackRequestArgs},
    {.name = "read", .about = "Read the pending callback request for a document", .args = kCallbackReadArgs},
    {.name = "respond", .about = "Write a callback response for a document", .args = kCallbackRespondArgs},
    {.name = "gc", .about = "Clean up expired callback requests", .args = kCallbackGcArgs},
};

}  // namespace tavrin::commands::decl
