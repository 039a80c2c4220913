#include "tavrin-element-backlog/text_scan.hpp"

namespace tavrin::backlog {
namespace {

// Decodes one UTF-8 sequence; an invalid lead or truncated sequence yields
// the replacement value U+FFFD with a length of one byte.
char32_t decode_at(std::string_view text, std::size_t at, std::size_t& length) {
  const auto b0 = static_cast<unsigned char>(text[at]);
  std::size_t n = 1;
  char32_t cp = b0;
  if (b0 >= 0xC0 && b0 < 0xE0) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 < 0xF0) {
    n = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 < 0xF8) {
    n = 4;
    cp = b0 & 0x07;
  } else if (b0 >= 0x80) {
    length = 1;
    return 0xFFFD;
  }
  if (at + n > text.size()) {
    length = 1;
    return 0xFFFD;
  }
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(text[at + i]);
    if ((b & 0xC0) != 0x80) {
      length = 1;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  length = n;
  return cp;
}

}  // namespace

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::size_t white_space_length_at(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  std::size_t length = 0;
  const char32_t cp = decode_at(text, at, length);
  return is_white_space(cp) ? length : 0;
}

std::size_t white_space_length_before(std::string_view text, std::size_t end) {
  if (end == 0) return 0;
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  std::size_t length = 0;
  const char32_t cp = decode_at(text, start, length);
  if (start + length != end) return 0;
  return is_white_space(cp) ? length : 0;
}

std::string_view trim_start_ws(std::string_view text) {
  std::size_t at = 0;
  while (std::size_t n = white_space_length_at(text, at)) at += n;
  return text.substr(at);
}

std::string_view trim_end_ws(std::string_view text) {
  std::size_t end = text.size();
  while (std::size_t n = white_space_length_before(text, end)) end -= n;
  return text.substr(0, end);
}

std::string_view trim_ws(std::string_view text) { return trim_end_ws(trim_start_ws(text)); }

bool is_blank(std::string_view text) { return trim_ws(text).empty(); }

bool all_id_chars(std::string_view text) {
  for (char c : text)
    if (!is_id_char(c)) return false;
  return true;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < text.size()) {
    if (std::size_t n = white_space_length_at(text, at)) {
      at += n;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && white_space_length_at(text, end) == 0) ++end;
    out.push_back(text.substr(at, end - at));
    at = end;
  }
  return out;
}

std::vector<std::string_view> split_lines_plain(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    std::string_view line = nl == std::string_view::npos ? text.substr(at) : text.substr(at, nl - at);
    if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    at = nl + 1;
  }
  return out;
}

}  // namespace tavrin::backlog
