#pragma once
// Small text steps shared by the prompt-line tests.

#include <string_view>

namespace tavrin::prompt_lines {

// U+0021..U+002F, U+003A..U+0040, U+005B..U+0060, U+007B..U+007E.
bool is_ascii_punctuation(char c);

// Removes every prompt glyph that stands directly at the start.
std::string_view strip_leading_glyphs(std::string_view text);

// Removes one leading prompt glyph (with one following space, when there is
// one) and then leading white space.
std::string_view strip_one_glyph(std::string_view text);

}  // namespace tavrin::prompt_lines
