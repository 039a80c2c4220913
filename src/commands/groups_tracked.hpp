#pragma once
// The item commands shared by `backlog` and `icebox`.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr std::string_view kHashIdHelp = "Hash id (without the `#` prefix)";
inline constexpr std::string_view kItemHelp =
    "The item description. Prefix with canonical `id=<custom> ` to preserve a custom id. Leading `[#custom] ` is "
    "also accepted as compatibility input";

inline constexpr ArgDecl kTrackedAddArgs[] = {text_positional("item", kItemHelp)};
inline constexpr ArgDecl kTrackedRemoveArgs[] = {
    text_positional("target", "Content to match"),
    short_named(flag("contains", "Treat target as a substring match"), 'c'),
};
inline constexpr ArgDecl kTrackedDoneArgs[] = {text_positional("id", kHashIdHelp)};
inline constexpr ArgDecl kTrackedReopenArgs[] = {
    text_positional("id", kHashIdHelp),
    flag("queue", "Also reactivate a live `do [#id]` queue directive"),
};
inline constexpr ArgDecl kTrackedEditArgs[] = {
    text_positional("id", kHashIdHelp),
    text_positional("text", "New item text"),
};
inline constexpr ArgDecl kTrackedReorderArgs[] = {text_positional("ids", "Comma-separated list of hash ids")};
inline constexpr ArgDecl kTrackedResolveGateArgs[] = {
    text_positional("gate_type", "Gate type to resolve (e.g., \"release\", \"deploy\")"),
};
inline constexpr ArgDecl kTrackedSetGateTypeArgs[] = {
    text_positional("id", kHashIdHelp),
    text_positional("gate_type", "Gate type (e.g., \"release\", \"deploy\")"),
};
inline constexpr ArgDecl kTrackedSetVerifyArgs[] = {
    text_positional("id", kHashIdHelp),
    text_positional("spec", "Predicate spec, e.g. `verify=ops_log:<marker>;disproof=ops_log:<text>`"),
};

inline constexpr CommandDecl kTrackedItemCommands[] = {
    {.name = "add",
     .about = "Add an item to the selected tracked-work component (front of list; assigns stable hash id + `[ ]`)",
     .args = kTrackedAddArgs},
    {.name = "add-gated",
     .about = "Add a gated item to the selected tracked-work component (front of list; assigns stable hash id + "
              "`[/]`)",
     .args = kTrackedAddArgs},
    {.name = "remove", .about = "Remove an item from the selected tracked-work component", .args = kTrackedRemoveArgs},
    {.name = "reap", .about = "Reap `[x]` items and print removed ids"},
    {.name = "backfill", .about = "Run lazy backfill — assign missing hash ids and checkboxes"},
    {.name = "done", .about = "Mark an item done by id", .args = kTrackedDoneArgs},
    {.name = "reopen", .about = "Move an item from agent:done back to open tracked work", .args = kTrackedReopenArgs},
    {.name = "edit", .about = "Rewrite an item's text, preserving its hash id", .args = kTrackedEditArgs},
    {.name = "clear", .about = "Clear all items"},
    {.name = "reorder", .about = "Reorder items by hash id (comma-separated)", .args = kTrackedReorderArgs},
    {.name = "list", .about = "List current items"},
    {.name = "resolve-gate", .about = "Resolve all items matching a typed gate (e.g., [/release] → [x])",
     .args = kTrackedResolveGateArgs},
    {.name = "set-gate-type", .about = "Set a typed gate on a gated item ([/] → [/release])",
     .args = kTrackedSetGateTypeArgs},
    {.name = "set-verify",
     .about = "Set a typed proof/disproof verify predicate on a gated item so the gate auto-resolves from ops.log "
              "markers (`#optverify`)",
     .args = kTrackedSetVerifyArgs},
};

}  // namespace tavrin::commands::decl
