#include "tavrin-template/boundary_lines.hpp"

#include "tavrin-base/white_space.hpp"

namespace tavrin::template_ {

std::optional<std::string_view> next_line_without_boundary_marker(LineCursor& cursor) {
  while (cursor.position < cursor.text.size()) {
    auto rest = cursor.text.substr(cursor.position);
    auto nl = rest.find('\n');
    auto line = nl == std::string_view::npos ? rest : rest.substr(0, nl);
    cursor.position = nl == std::string_view::npos ? cursor.text.size() : cursor.position + nl + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (trim_white_space(line).starts_with("<!-- agent:boundary:")) continue;
    return line;
  }
  return std::nullopt;
}

}  // namespace tavrin::template_
