#pragma once
// Splitting text into lines.

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavrin {

// The pieces of `text` between line feeds, without them. A final line feed
// gives a last empty piece; an empty text gives one empty piece.
std::vector<std::string_view> split_at_line_feeds(std::string_view text);

// The lines of `text`, each with its line feed; a final line feed opens no
// further line, and an empty text has none.
std::vector<std::string_view> split_lines_keeping_ends(std::string_view text);

// The lines of `text` without their ends ("\n" or "\r\n"); a final line
// feed opens no further line, and an empty text has none.
std::vector<std::string_view> split_lines(std::string_view text);

// Byte offsets of the starts of the lines of `text` when "\n", "\r\n" and a
// lone "\r" all end a line (CommonMark's rule, by which its parsers number
// lines). The first entry is 0.
std::vector<std::size_t> commonmark_line_starts(std::string_view text);

// The line without its line feed and a carriage return before it.
std::string_view without_line_end(std::string_view line);

}  // namespace tavrin
