#include "tavrin-element-backlog/text_scan.hpp"

namespace tavrin::backlog {
std::size_t white_space_length_at(std::string_view text, std::size_t at) {
  return at >= text.size() ? 0 : white_space_prefix_length(text.substr(at));
}

std::size_t white_space_length_before(std::string_view text, std::size_t end) {
  if (end == 0) return 0;
  // Step back to the start of the last character.
  std::size_t start = end - 1;
  while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  const std::size_t length = end - start;
  return white_space_prefix_length(text.substr(start, length)) == length ? length : 0;
}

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

std::string collapse_blanks(std::string_view text) {
  std::string out;
  bool in_run = false;
  for (char c : text) {
    if (c == ' ' || c == '	') {
      if (!in_run) out.push_back(' ');
      in_run = true;
    } else {
      out.push_back(c);
      in_run = false;
    }
  }
  return std::string(trim_ws(out));
}

}  // namespace tavrin::backlog
