#include "tavrin-element/summaries.hpp"

#include "tavrin-element/lines.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::element {

namespace ws = tavrin::markdown_ast;

namespace {

std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace

std::optional<std::string> response_heading_summary(std::string_view response) {
  auto line = response.substr(0, response.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  line = ws::trim_white_space(line);
  while (line.starts_with('#')) line.remove_prefix(1);
  line = ws::trim_white_space(line);
  if (line.starts_with("Re:")) line = ws::trim_white_space(line.substr(3));
  if (line.ends_with("(HEAD)")) line = ws::trim_white_space(line.substr(0, line.size() - 6));
  if (auto dash = line.find(" \u2014 "); dash != std::string_view::npos) {
    line = ws::trim_white_space(line.substr(0, dash));
  }
  if (line.empty()) return std::nullopt;
  return shorten_to_120_chars(line);
}

std::string shorten_to_120_chars(std::string_view text) {
  if (char_count(text) <= 120) return std::string(text);
  std::string out(first_chars(text, 117));
  out += "...";
  return out;
}

std::string collapse_white_space(std::string_view text) {
  std::string out;
  while (true) {
    text = ws::trim_start_white_space(text);
    if (text.empty()) break;
    auto end = ws::find_white_space(text);
    if (!out.empty()) out.push_back(' ');
    out.append(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end);
  }
  return out;
}

}  // namespace tavrin::element
