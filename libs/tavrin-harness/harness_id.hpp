#pragma once
// Harness ids: the short names of the agent programs tavrin works with.
// `claude-code`, `codex` and `opencode` are canonical; `default` means no
// particular harness.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin::harness {

inline constexpr std::string_view kClaudeCode = "claude-code";
inline constexpr std::string_view kCodex = "codex";
inline constexpr std::string_view kOpenCode = "opencode";
inline constexpr std::string_view kDefault = "default";

// Tells whether an environment variable exists (an empty value counts).
using EnvPresence = std::function<bool(const char* name)>;

// The harness whose process tree we run in, judged by the marker variables
// the harnesses set; `default` when none is present. Claude Code's markers
// win over Codex's, and Codex's over OpenCode's.
std::string detect_harness_from_env();
std::string detect_harness_from_env(const EnvPresence& is_set);

// A user-given harness name folded to its canonical id: trimmed, ASCII
// lower-cased, blanks and underscores turned into hyphens, common variants
// mapped ("Claude Code" → claude-code, "OpenAI Codex" → codex). An empty name
// gives `default`; an unknown name comes back normalised.
std::string canonical_harness_id(std::string_view name);

// As canonical_harness_id, but none for a name that stands for no particular
// harness: empty, `default` or `generic`.
std::optional<std::string> configured_harness_id(std::string_view name);

}  // namespace tavrin::harness
