#include "tavrin-document/markdown_reference.hpp"

#include <cstdint>

namespace tavrin::document {
namespace {

bool is_unicode_white_space(std::uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0d) || cp == 0x20 || cp == 0x85 || cp == 0xa0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 || cp == 0x2029 || cp == 0x202f ||
         cp == 0x205f || cp == 0x3000;
}

// Decodes the code point at `pos` and returns its byte length; an invalid
// sequence counts as one byte that is not white space.
std::size_t decode(std::string_view text, std::size_t pos, std::uint32_t& cp) {
  unsigned char c = static_cast<unsigned char>(text[pos]);
  std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
  if (len == 0 || pos + len > text.size()) {
    cp = 0xfffd;
    return 1;
  }
  cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
  for (std::size_t i = 1; i < len; ++i) {
    unsigned char cc = static_cast<unsigned char>(text[pos + i]);
    if ((cc & 0xc0) != 0x80) {
      cp = 0xfffd;
      return 1;
    }
    cp = (cp << 6) | (cc & 0x3f);
  }
  return len;
}

constexpr std::string_view kStripped = "\"'(),:;<>[]`{}";

void take_piece(std::string_view piece, std::vector<std::string>& out) {
  while (!piece.empty() && kStripped.find(piece.front()) != std::string_view::npos) piece.remove_prefix(1);
  while (!piece.empty() && kStripped.find(piece.back()) != std::string_view::npos) piece.remove_suffix(1);
  if (piece.size() >= 3 && piece.ends_with(".md")) out.emplace_back(piece);
}

}  // namespace

std::vector<std::string> markdown_reference_pieces(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::uint32_t cp = 0;
    std::size_t len = decode(text, pos, cp);
    if (is_unicode_white_space(cp)) {
      if (pos > start) take_piece(text.substr(start, pos - start), out);
      start = pos + len;
    }
    pos += len;
  }
  if (pos > start) take_piece(text.substr(start, pos - start), out);
  return out;
}

}  // namespace tavrin::document
