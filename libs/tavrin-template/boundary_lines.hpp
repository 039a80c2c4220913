#pragma once
// Walking the lines of an exchange text while stepping over its boundary
// marker lines, which are transient and never part of the conversation.

#include <cstddef>
#include <optional>
#include <string_view>

namespace tavrin::template_ {

// A position in a text, advanced line by line.
struct LineCursor {
  std::string_view text;
  std::size_t position = 0;
};

// The next line (without "\n" or "\r\n") whose trimmed form does not begin
// "<!-- agent:boundary:"; none at the end of the text. The line is not trimmed.
std::optional<std::string_view> next_line_without_boundary_marker(LineCursor& cursor);

}  // namespace tavrin::template_
