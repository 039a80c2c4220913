#pragma once
// Leading pin and priority markers of item texts, and struck-through lines.

#include <string>
#include <string_view>

namespace tavrin::element {

// The text without its leading pin, priority and progress markers, trimmed.
std::string strip_pin_markers(std::string_view text);

// True when the first line holds "~~".
bool first_line_has_strikethrough(std::string_view text);

}  // namespace tavrin::element
