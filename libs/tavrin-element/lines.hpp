#pragma once
// Line helpers shared by the markup checks and repairs.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::element {

// A line of a text with the byte offset where it starts.
struct LineSlice {
  std::size_t start = 0;
  std::string_view text;  // with its line feed, when it has one
};

// Lines cut after every line feed; a last piece without one counts when it
// is not empty.
std::vector<LineSlice> split_lines_keep_ends(std::string_view text);

struct LineParts {
  std::string_view indentation;  // leading spaces and tabs
  std::string_view body;
  std::string_view ending;  // the run of "\r" and "\n" at the end
};

LineParts split_line_parts(std::string_view line);

// Number of line feeds in text[0, offset), plus one.
std::size_t line_number_at(std::string_view text, std::size_t offset);

// The first `count` characters (UTF-8 scalar values) of `text`.
std::string_view first_chars(std::string_view text, std::size_t count);

}  // namespace tavrin::element
