#pragma once
// `exchange`: structural operations on the exchange component.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kExchangeListArgs[] = {file_arg()};
inline constexpr ArgDecl kExchangeRemoveArgs[] = {
    file_arg(),
    required(text("id", "Node id (from `exchange list`)")),
};
inline constexpr ArgDecl kExchangeAddResponseArgs[] = {
    file_arg(),
    required(text("header", "Response heading text (rendered as `### Re: <header>`)")),
};
inline constexpr ArgDecl kExchangeAddPromptArgs[] = {file_arg()};
inline constexpr ArgDecl kExchangeMoveArgs[] = {
    file_arg(),
    required(text("id", "Node id to move")),
    required(text("anchor", "Anchor node id")),
    flag("before", "Insert before the anchor (default: after)"),
};

inline constexpr CommandDecl kExchangeCommands[] = {
    {.name = "list", .about = "List exchange nodes (id, kind, label) as JSON", .args = kExchangeListArgs},
    {.name = "remove", .about = "Remove one exchange node by its stable id", .args = kExchangeRemoveArgs},
    {.name = "add-response", .about = "Append an agent response turn; the body is read from stdin",
     .args = kExchangeAddResponseArgs},
    {.name = "add-prompt", .about = "Append a user prompt turn; the text is read from stdin",
     .args = kExchangeAddPromptArgs},
    {.name = "move", .about = "Move a node immediately before/after an anchor node", .args = kExchangeMoveArgs},
};

}  // namespace tavrin::commands::decl
