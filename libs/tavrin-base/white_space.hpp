#pragma once
// Unicode White_Space tests and trimming over UTF-8 text. Character classes
// come from the Unicode tables in utf8proc, never from the C locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin {

// True for the characters of the Unicode White_Space property.
bool is_white_space(char32_t code_point);

// Length in bytes of the white-space character at the start of `text`, or 0
// when `text` does not begin with one (invalid UTF-8 is never white space).
std::size_t white_space_prefix_length(std::string_view text);

std::string_view trim_start_white_space(std::string_view text);
std::string_view trim_end_white_space(std::string_view text);
std::string_view trim_white_space(std::string_view text);

// True when every character of `text` is white space (also for an empty text).
bool is_all_white_space(std::string_view text);

// Byte offset of the first white-space character, or npos.
std::size_t find_white_space(std::string_view text);

// Maps ASCII A-Z to a-z and leaves every other byte as it is.
std::string ascii_lowercase(std::string_view text);

}  // namespace tavrin
