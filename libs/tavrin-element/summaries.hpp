#pragma once
// Response heading summaries for the index of archived responses.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::element {

// The title of a response's heading line, or none when it is empty.
std::optional<std::string> response_heading_summary(std::string_view response);

// The text, or its first 117 characters and "..." when it is longer than 120.
std::string shorten_to_120_chars(std::string_view text);

// The words of the text joined by single spaces.
std::string collapse_white_space(std::string_view text);

}  // namespace tavrin::element
