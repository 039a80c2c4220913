#pragma once
// Rewriting a document body between the two conversation formats: the
// append format's "## User" / "## Assistant" blocks in the body, and the
// template format's conversation inside an exchange component.

#include <string>
#include <string_view>

namespace tavrin::document {

// Moves the conversation (from the first "## User" line outside fenced
// blocks to the end) into a new exchange component under an "## Exchange"
// heading; without a conversation, appends an empty exchange component and
// keeps the body byte for byte.
std::string body_to_template(std::string_view body);

// Drops the component and boundary marker lines and the "## Exchange"
// heading (with the blank line after it) outside fenced blocks, keeps every
// other line, and ends the text with exactly one line feed. Line breaks come
// out as "\n".
std::string body_to_append(std::string_view body);

}  // namespace tavrin::document
