#pragma once
// Line tests that tell a person's prompt lines from the agent's prose. All
// are pure functions of one line's text and never fail.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::prompt_lines {

// The prompt glyph that starts a typed prompt line (U+276F).
inline constexpr std::string_view kPromptGlyph = "\u276F";

// --- request tests ---

// The item text when the line is a list item ("- ", "* ", "+ ", "1. ", "1) "),
// after an optional leading prompt glyph.
std::optional<std::string> strip_prompt_line_marker(std::string_view line);

// The trimmed line when it is a slash command such as "/goal fix the build".
std::optional<std::string> prompt_line_slash_command(std::string_view line);

// The request text of a line: bullets, boxes, gates, ids, glyphs and polite
// prefixes removed, trailing punctuation dropped.
std::optional<std::string> prompt_request_core(std::string_view line);

// The trimmed line without its leading prompt glyphs when it is a request.
std::optional<std::string> prompt_line_request_text(std::string_view line);

bool prompt_line_is_request(std::string_view line);
bool prompt_text_is_imperative(std::string_view text);
// Callers pass lowercased text.
bool prompt_text_starts_with_action_verb(std::string_view text);
bool prompt_line_is_response_heading(std::string_view line);

// An item id as written inside "[#" and "]": not empty, ASCII letters, digits and "-".
bool item_id_chars_valid(std::string_view id);

// --- prose and prompt-line tests ---

bool prompt_text_is_polite_request(std::string_view text);
bool prompt_line_is_response_prose(std::string_view line);
bool prompt_line_has_prompt_signal(std::string_view line);
bool prompt_line_is_user_prompt(std::string_view line, bool prompt_block_open);
bool prompt_line_is_actionable(std::string_view line, bool is_request);

}  // namespace tavrin::prompt_lines
