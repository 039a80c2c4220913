#include "tavrin-document/line_endings.hpp"

namespace tavrin::document {

bool uses_crlf_line_endings(std::string_view text) {
  bool any = false;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    if (at == 0 || text[at - 1] != '\r') return false;
    any = true;
  }
  return any;
}

std::string match_line_endings(std::string_view before, std::string after) {
  if (!uses_crlf_line_endings(before)) return after;
  std::string out;
  out.reserve(after.size() + after.size() / 32);
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] == '\n' && (i == 0 || after[i - 1] != '\r')) out.push_back('\r');
    out.push_back(after[i]);
  }
  return out;
}

}  // namespace tavrin::document
