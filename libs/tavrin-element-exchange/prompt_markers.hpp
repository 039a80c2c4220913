#pragma once
// The prompt glyph and the active mark on the exchange's prompt lines: the
// last boundary line of the exchange content, putting lost glyphs back, and
// marking the running turn's prompts in the exchange tail.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::element_exchange {

// The active mark of the prompt the current turn works on.
inline constexpr std::string_view kActiveMark = "\U0001F6A7 ";

// "<!-- agent:boundary:" + id + " -->"
std::string format_boundary_marker(std::string_view id);

// Offset just past the last boundary line (with its line feed), or none.
std::optional<std::size_t> last_boundary_line_end(std::string_view content);

// The content up to the start of its last boundary line; all of it without one.
std::string_view exchange_content_before_last_boundary(std::string_view content);

// The glyph put back on the listed prompt lines above the last boundary.
std::string restore_prompt_prefix_lines(std::string_view document, const std::vector<std::string>& prompt_texts);

// The listed prompts in the exchange tail turned into their active form.
std::string mark_active_exchange_prompts(std::string_view document, const std::vector<std::string>& prompt_texts);

// The active form of one prompt line, or none when it is not to be marked.
std::optional<std::string> active_prompt_line_form(std::string_view line, bool first);

// Whether a trimmed line closes a fence opened with `length` copies of `fence`.
bool closes_code_fence(std::string_view trimmed_line, char fence, std::size_t length);

}  // namespace tavrin::element_exchange
