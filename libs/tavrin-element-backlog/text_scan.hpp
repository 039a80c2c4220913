#pragma once
// Small text helpers for tracked lists: Unicode white space (the
// White_Space property) and ASCII classes. Item lines are UTF-8; invalid
// bytes are treated as ordinary characters, never as white space.
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tavrin-base/white_space.hpp"

namespace tavrin::backlog {

using ::tavrin::is_white_space;

// Length in bytes of the white-space character at `at`, or 0 when the
// character there is not white space (or `at` is at the end).
std::size_t white_space_length_at(std::string_view text, std::size_t at);
// Length in bytes of the white-space character that ends just before `end`, or 0.
std::size_t white_space_length_before(std::string_view text, std::size_t end);

inline std::string_view trim_start_ws(std::string_view text) { return trim_start_white_space(text); }
inline std::string_view trim_end_ws(std::string_view text) { return trim_end_white_space(text); }
inline std::string_view trim_ws(std::string_view text) { return trim_white_space(text); }
bool is_blank(std::string_view text);

inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_ascii_alnum(char c) { return is_ascii_alpha(c) || is_ascii_digit(c); }
// ASCII letters, ASCII digits and "-": the characters of an item id.
inline bool is_id_char(char c) { return is_ascii_alnum(c) || c == '-'; }
bool all_id_chars(std::string_view text);
std::string ascii_lower(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);

// ASCII digits only (no sign, no blanks) read as a number of type T; none
// for anything else or an overflow.
template <class T>
std::optional<T> parse_ascii_decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (!is_ascii_digit(c)) return std::nullopt;
  T value{};
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Splits at white-space runs; empty pieces are skipped.
std::vector<std::string_view> split_white_space(std::string_view text);

// Runs of blanks and tabs become one blank; the result is trimmed.
std::string collapse_blanks(std::string_view text);

}  // namespace tavrin::backlog
