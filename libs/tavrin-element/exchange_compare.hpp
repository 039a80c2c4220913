#pragma once
// Comparisons of the exchange between two versions of one document (a first,
// older text and a second, newer one).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::element {

// The lines without boundary marker lines, joined with "\n" (no final one).
std::string strip_boundary_lines(std::string_view text);

bool exchange_changed_ignoring_boundaries(std::optional<std::string_view> first, std::string_view second);
bool existing_prompt_duplicated(std::string_view first, std::string_view second);
std::size_t count_new_prompt_occurrences(std::string_view first, std::string_view second);
std::size_t count_duplicate_prompt_lines(std::string_view text);
std::vector<std::string> lines_given_prompt_glyph(std::string_view first, std::string_view second);
std::vector<std::string> prompts_that_lost_glyph(std::string_view first, std::string_view second);

}  // namespace tavrin::element
