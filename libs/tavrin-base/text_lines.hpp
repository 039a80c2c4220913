#pragma once
// Splitting text into lines.

#include <string_view>
#include <vector>

namespace tavrin {

// The pieces of `text` between line feeds, without them. A final line feed
// gives a last empty piece; an empty text gives one empty piece.
std::vector<std::string_view> split_at_line_feeds(std::string_view text);

}  // namespace tavrin
