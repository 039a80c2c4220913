#pragma once
// `skill`: the skill definition installed for an agent harness.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kSkillInstallArgs[] = {
    text("reload", "After install, output reload instructions: compact (default) or restart"),
    text("harness", "Target harness: claude, opencode, codex, cursor, generic (auto-detected if omitted)"),
    flag("all", "Install for all supported harnesses"),
};

inline constexpr CommandDecl kSkillCommands[] = {
    {.name = "install", .about = "Install the skill definition for the detected (or specified) agent harness",
     .args = kSkillInstallArgs},
    {.name = "check", .about = "Check if the installed skill matches the binary version"},
};

inline constexpr CommandDecl kSkillCommand = group("skill", "Manage the Claude Code skill definition", kSkillCommands);

}  // namespace tavrin::commands::decl
