#pragma once
// Line and white-space helpers shared by the text passes of this library.
//
// Line model: a line ends at "\n"; a "\r" directly before it belongs to the
// terminator; the last line may lack a terminator; a text that ends with a
// terminator has no empty line after it; an empty text has no lines. Offsets
// are byte offsets. White space is every character with the Unicode
// White_Space property.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-base/white_space.hpp"

namespace tavrin::document {

struct TextLine {
  std::string_view text;  // without its terminator
  std::size_t offset;     // byte offset of the line's start
};

std::vector<TextLine> split_lines(std::string_view text);

// Unicode white space, as tavrin-base defines it.
inline std::size_t white_space_prefix_len(std::string_view text) { return white_space_prefix_length(text); }
inline std::string_view trim_start(std::string_view text) { return trim_start_white_space(text); }
inline std::string_view trim_end(std::string_view text) { return trim_end_white_space(text); }
inline std::string_view trim(std::string_view text) { return trim_white_space(text); }

// The lines joined with "\n", without a final terminator.
std::string join_lines(const std::vector<std::string_view>& lines);

// The piece without its final "\n" (a "\r" before it stays).
std::string_view without_newline(std::string_view piece);

// The text cut after every "\n", each piece keeping its "\n"; a last piece
// without "\n" counts; no empty piece is made at the end.
inline std::vector<std::string_view> split_pieces(std::string_view text) { return split_lines_keeping_ends(text); }

}  // namespace tavrin::document
