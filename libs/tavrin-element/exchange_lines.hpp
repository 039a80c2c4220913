#pragma once
// The exchange component and the single-line tests of its transcript: prompt
// lines (optionally behind the prompt glyph), response headings, fences and
// boundary lines; and the two line classifiers built from them.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-element/component.hpp"

namespace tavrin::element {

// The prompt glyph U+276F and the glyph prefix (glyph and one space).
inline constexpr std::string_view kPromptGlyph = "\u276F";
inline constexpr std::string_view kGlyphPrefix = "\u276F ";

// Prompt text to number of occurrences.
using PromptCounts = std::map<std::string, std::size_t, std::less<>>;

std::optional<Component> find_exchange_component(std::string_view text);
std::optional<std::string_view> exchange_content(std::string_view text);
std::size_t exchange_content_trimmed_len(std::string_view text);
// The exchange content replaced by "\n"; a copy without an exchange.
std::string clear_exchange_body(std::string_view text);

bool is_response_heading_line(std::string_view line);
std::optional<std::string> normalize_prompt_line(std::string_view line);
bool is_fence_line(std::string_view line);
struct FenceOpener {
  char character;
  std::size_t length;
  friend bool operator==(const FenceOpener&, const FenceOpener&) = default;
};
std::optional<FenceOpener> fence_opener(std::string_view trimmed_line);
bool is_known_prompt_line(std::string_view line, const PromptCounts& known);
PromptCounts trimmed_line_set(const std::vector<std::string>& texts);
std::size_t count_glyph_lines(std::string_view text);

// A trimmed line of at least 20 bytes beginning "<!-- agent:boundary:".
bool is_boundary_marker_line(std::string_view trimmed_line);
// 1 to 6 "#" followed by a space, on a trimmed line.
bool is_markdown_heading(std::string_view trimmed_line);

// The text up to the start of its last boundary marker line (all of it when
// there is none).
std::string_view exchange_text_before_boundary(std::string_view text);

struct ExchangeLine {
  std::string raw;  // with its line feed
  std::optional<std::string> prompt;
  bool has_glyph = false;
  bool removed = false;
};

std::vector<ExchangeLine> classify_exchange_lines(std::string_view text, const PromptCounts* known = nullptr);
PromptCounts count_classified_prompts(std::string_view text);
std::vector<std::string_view> exchange_prompt_lines(std::string_view text, const PromptCounts* known = nullptr);
PromptCounts count_prompt_texts(std::string_view text);

}  // namespace tavrin::element
