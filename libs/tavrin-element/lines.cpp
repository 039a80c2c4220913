#include "tavrin-element/lines.hpp"

#include <algorithm>

namespace tavrin::element {

std::vector<LineSlice> split_lines_keep_ends(std::string_view text) {
  std::vector<LineSlice> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto nl = text.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    lines.push_back({start, text.substr(start, end - start)});
    start = end;
  }
  return lines;
}

LineParts split_line_parts(std::string_view line) {
  std::size_t end = line.size();
  while (end > 0 && (line[end - 1] == '\r' || line[end - 1] == '\n')) --end;
  std::size_t indent = 0;
  while (indent < end && (line[indent] == ' ' || line[indent] == '\t')) ++indent;
  return {line.substr(0, indent), line.substr(indent, end - indent), line.substr(end)};
}

std::size_t line_number_at(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  return static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n')) + 1;
}

std::string_view first_chars(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  std::size_t chars = 0;
  while (i < text.size() && chars < count) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  return text.substr(0, i);
}

}  // namespace tavrin::element
