#pragma once
// The line-ending style of a document, so that lines the program inserts end
// the way the person's own lines do.

#include <string>
#include <string_view>

namespace tavrin::document {

// True when the text has at least one "\r\n" and no line feed without a
// carriage return before it.
bool uses_crlf_line_endings(std::string_view text);

// `after` with each line feed that has no carriage return before it written
// as "\r\n" when `before` uses CRLF line endings; otherwise `after` as it
// is. A text that mixes both styles is left alone: which of its lines the
// person meant to end differently cannot be told.
std::string match_line_endings(std::string_view before, std::string after);

}  // namespace tavrin::document
