#pragma once
// `hook`: the event bus between sessions and the harness hooks.

#include "commands/arg_builders.hpp"

namespace tavrin::commands::decl {

inline constexpr ArgDecl kHookFireArgs[] = {
    text_positional("event", "Event name (e.g., post_write, post_commit, claim)"),
    text_positional("file", "Document file path"),
    text("session_id", "Session ID (auto-read from frontmatter if omitted)"),
    text("data", "JSON data to attach to the event"),
};
inline constexpr ArgDecl kHookPollArgs[] = {
    text_positional("event", "Event name to poll"),
    with_default(count("since", "Only return events newer than this timestamp (unix seconds)"), "0"),
    text("root", "Project root directory"),
};
inline constexpr ArgDecl kHookRootArgs[] = {text("root", "Project root directory")};

inline constexpr CommandDecl kHookCommands[] = {
    {.name = "fire", .about = "Fire a hook event", .args = kHookFireArgs},
    {.name = "poll", .about = "Poll for hook events", .args = kHookPollArgs},
    {.name = "listen", .about = "Start hook socket listener", .args = kHookRootArgs},
    {.name = "gc", .about = "Clean up expired events", .args = kHookRootArgs},
    {.name = "check-callbacks", .about = "Check for pending callback requests (called by PostToolUse hooks)",
     .args = kHookRootArgs},
    {.name = "codex-user-prompt-submit",
     .about = "Track the active `tavrin` document for a Codex session (stdin JSON hook payload)"},
    {.name = "codex-stop", .about = "Enforce the Codex end-of-turn `session-check` guard (stdin JSON hook payload)"},
    {.name = "coined-id-pre-tool-use",
     .about = "Block a tool call that would write an untracked `#id` into source or a commit message (`PreToolUse` "
              "stdin JSON hook payload)"},
    {.name = "preflight-user-prompt-submit",
     .about = "Run preflight in-binary when an `tavrin <FILE>` prompt arrives, so the cycle contract reaches the "
              "agent with the prompt instead of via a round trip (`UserPromptSubmit` stdin JSON hook payload)"},
};

}  // namespace tavrin::commands::decl
