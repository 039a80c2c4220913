#include "tavrin-element/item_markers.hpp"

#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::element {

namespace {

constexpr std::string_view kPinMarkers[] = {
    "\U0001F4CC", "\U0001F4CD", "\U0001F6A7", "\u23ED\uFE0F",
    ":pushpin:", ":round_pushpin:", ":pin:",
    "**pin**", "__pin__", "*pin*", "_pin_",
    "**prioritized**", "__prioritized__", "*prioritized*", "_prioritized_",
};

}  // namespace

std::string strip_pin_markers(std::string_view text) {
  text = markdown_ast::trim_white_space(text);
  bool again = true;
  while (again) {
    again = false;
    for (auto marker : kPinMarkers) {
      if (text.starts_with(marker)) {
        text = markdown_ast::trim_start_white_space(text.substr(marker.size()));
        again = true;
        break;
      }
    }
  }
  return std::string(markdown_ast::trim_white_space(text));
}

bool first_line_has_strikethrough(std::string_view text) {
  auto line = text.substr(0, text.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line.find("~~") != std::string_view::npos;
}

}  // namespace tavrin::element
