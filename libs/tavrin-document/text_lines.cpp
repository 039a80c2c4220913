#include "tavrin-document/text_lines.hpp"

namespace tavrin::document {

std::vector<TextLine> split_lines(std::string_view text) {
  std::vector<TextLine> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back({text.substr(start), start});
      break;
    }
    std::size_t end = nl;
    if (end > start && text[end - 1] == '\r') --end;
    lines.push_back({text.substr(start, end - start), start});
    start = nl + 1;
  }
  return lines;
}

namespace {

bool is_space_ascii(unsigned char c) { return (c >= 0x09 && c <= 0x0d) || c == 0x20; }

// The multi-byte encodings of the White_Space characters above ASCII.
constexpr std::string_view kWideSpaces[] = {
    "\xc2\x85",     "\xc2\xa0",     "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81", "\xe2\x80\x82",
    "\xe2\x80\x83", "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86", "\xe2\x80\x87", "\xe2\x80\x88",
    "\xe2\x80\x89", "\xe2\x80\x8a", "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f",
    "\xe3\x80\x80",
};

}  // namespace

std::size_t white_space_prefix_len(std::string_view text) {
  if (text.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(text.front());
  if (c < 0x80) return is_space_ascii(c) ? 1 : 0;
  if (c != 0xc2 && c != 0xe1 && c != 0xe2 && c != 0xe3) return 0;
  for (std::string_view w : kWideSpaces)
    if (text.starts_with(w)) return w.size();
  return 0;
}

std::size_t white_space_suffix_len(std::string_view text) {
  if (text.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(text.back());
  if (c < 0x80) return is_space_ascii(c) ? 1 : 0;
  for (std::string_view w : kWideSpaces)
    if (text.ends_with(w)) return w.size();
  return 0;
}

std::string_view trim_start(std::string_view text) {
  while (std::size_t n = white_space_prefix_len(text)) text.remove_prefix(n);
  return text;
}

std::string_view trim_end(std::string_view text) {
  while (std::size_t n = white_space_suffix_len(text)) text.remove_suffix(n);
  return text;
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

std::string join_lines(const std::vector<std::string_view>& lines) {
  std::size_t size = lines.empty() ? 0 : lines.size() - 1;
  for (auto l : lines) size += l.size();
  std::string out;
  out.reserve(size);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out.push_back('\n');
    out.append(lines[i]);
  }
  return out;
}

std::string_view without_newline(std::string_view piece) {
  if (piece.ends_with('\n')) piece.remove_suffix(1);
  return piece;
}

std::vector<std::string_view> split_pieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    pieces.push_back(text.substr(start, end - start));
    start = end;
  }
  return pieces;
}

}  // namespace tavrin::document
