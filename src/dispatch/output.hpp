#pragma once
// How the rows print: result lines on standard output, notices on standard
// error, and the two JSON forms.

#include <string_view>

#include <nlohmann/json.hpp>

#include "tavrin-base/error.hpp"

namespace tavrin::commands::rows {

// The text and a line feed on standard output.
void print_line(std::string_view text);

// The text and a line feed on standard error.
void print_notice(std::string_view text);

// A result record: two spaces of indent per level, members in field order.
// Nothing is printed when the value cannot be serialized.
Status print_json(const nlohmann::ordered_json& value);

// An object the row builds itself: one line, keys in ascending byte order.
Status print_compact_json(const nlohmann::json& value);

}  // namespace tavrin::commands::rows
