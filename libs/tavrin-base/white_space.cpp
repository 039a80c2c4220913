#include "tavrin-base/white_space.hpp"

#include <utf8proc.h>

namespace tavrin {

namespace {

bool ascii_white_space(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Decodes the character at the start of `text`; returns its length and sets
// `code_point`, or returns 0 when the bytes there are not valid UTF-8.
std::size_t decode(std::string_view text, char32_t& code_point) {
  utf8proc_int32_t cp = 0;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                            static_cast<utf8proc_ssize_t>(text.size() < 4 ? text.size() : 4), &cp);
  if (n <= 0) return 0;
  code_point = static_cast<char32_t>(cp);
  return static_cast<std::size_t>(n);
}

}  // namespace

bool is_white_space(char32_t cp) {
  if (cp < 0x80) return ascii_white_space(static_cast<unsigned char>(cp));
  if (cp == 0x85) return true;
  if (cp > 0x10FFFF) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return true;
    default:
      return false;
  }
}

std::size_t white_space_prefix_length(std::string_view text) {
  if (text.empty()) return 0;
  auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x80) return ascii_white_space(c) ? 1 : 0;
  char32_t cp = 0;
  auto n = decode(text, cp);
  return n != 0 && is_white_space(cp) ? n : 0;
}

std::string_view trim_start_white_space(std::string_view text) {
  while (!text.empty()) {
    auto n = white_space_prefix_length(text);
    if (n == 0) break;
    text.remove_prefix(n);
  }
  return text;
}

std::string_view trim_end_white_space(std::string_view text) {
  while (!text.empty()) {
    auto last = static_cast<unsigned char>(text.back());
    if (last < 0x80) {
      if (!ascii_white_space(last)) break;
      text.remove_suffix(1);
      continue;
    }
    // Step back to the lead byte of the last character.
    std::size_t start = text.size() - 1;
    std::size_t steps = 0;
    while (start > 0 && steps < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      --start;
      ++steps;
    }
    char32_t cp = 0;
    auto n = decode(text.substr(start), cp);
    if (n == 0 || start + n != text.size() || !is_white_space(cp)) break;
    text.remove_suffix(n);
  }
  return text;
}

std::string_view trim_white_space(std::string_view text) {
  return trim_end_white_space(trim_start_white_space(text));
}

bool is_all_white_space(std::string_view text) { return trim_start_white_space(text).empty(); }

std::size_t find_white_space(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (ascii_white_space(c)) return i;
      ++i;
      continue;
    }
    char32_t cp = 0;
    auto n = decode(text.substr(i), cp);
    if (n == 0) {
      ++i;
      continue;
    }
    if (is_white_space(cp)) return i;
    i += n;
  }
  return std::string_view::npos;
}

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace tavrin
