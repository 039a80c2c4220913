#include "tavrin-secret-redact/redaction_markers.hpp"

namespace tavrin::redact {

namespace {

constexpr std::string_view kPrefix = "[REDACTED";

bool marker_name_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

}  // namespace

bool contains_redaction_markers(std::string_view text) {
  for (size_t at = text.find(kPrefix); at != std::string_view::npos; at = text.find(kPrefix, at + 1)) {
    size_t end = at + kPrefix.size();
    if (end < text.size() && text[end] == ']') return true;
    if (end >= text.size() || text[end] != '_') continue;
    size_t name_end = end + 1;
    while (name_end < text.size() && marker_name_char(text[name_end])) ++name_end;
    if (name_end > end + 1 && name_end < text.size() && text[name_end] == ']') return true;
  }
  return false;
}

}  // namespace tavrin::redact
