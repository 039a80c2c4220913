#pragma once
// Test support only, never for production (the production services are
// tavrin-document-services' default_document_services()): a small stand-in
// for the component model's parser, kept as the reference the production
// adapter is checked against, and the backlog item reader that does not
// exist yet. It knows
// "<!-- agent:NAME attrs -->" and "<!-- /agent:NAME -->" markers (a name
// followed by ":" is a boundary marker, not a component) and ignores code.

#include <string>
#include <string_view>
#include <vector>

#include "tavrin-document/component_span.hpp"

namespace tavrin::document::test_support {

inline Result<std::vector<ComponentSpan>> scan_components(std::string_view text) {
  std::vector<ComponentSpan> out;
  std::vector<std::size_t> open;  // indexes into out
  auto is_name_char = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  };
  std::size_t pos = 0;
  while ((pos = text.find("<!--", pos)) != std::string_view::npos) {
    std::size_t end = text.find("-->", pos);
    if (end == std::string_view::npos) break;
    std::size_t after = end + 3;
    if (after < text.size() && text[after] == '\n') ++after;
    std::string_view inner = text.substr(pos + 4, end - pos - 4);
    while (!inner.empty() && inner.front() == ' ') inner.remove_prefix(1);
    bool closing = inner.starts_with("/agent:");
    if (closing || inner.starts_with("agent:")) {
      inner.remove_prefix(closing ? 7 : 6);
      std::size_t n = 0;
      while (n < inner.size() && is_name_char(inner[n])) ++n;
      std::string name(inner.substr(0, n));
      bool boundary = n < inner.size() && inner[n] == ':';
      if (!boundary && !name.empty()) {
        if (!closing) {
          open.push_back(out.size());
          out.push_back({name, pos, after, 0, 0});
        } else {
          if (open.empty()) return fail("closing marker for component '" + name + "' without matching open marker");
          auto& c = out[open.back()];
          if (c.name != name) return fail("mismatched component: expected '" + c.name + "', found '" + name + "'");
          c.content_end = pos;
          c.close_end = after;
          open.pop_back();
        }
      }
    }
    pos = end + 3;
  }
  if (!open.empty()) return fail("unclosed component '" + out[open.back()].name + "'");
  return out;
}

// A pipeline-block stand-in: drops "tavrin_pipeline:" lines and the indented
// lines after them inside a leading "---" block. Enough for tests of the
// passes that call it last.
inline std::string strip_pipeline_for_tests(std::string_view text) {
  if (!text.starts_with("---\n")) return std::string(text);
  std::string out;
  std::size_t pos = 0;
  bool in_block = true, dropping = false, first = true;
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    bool keep = true;
    if (!first && in_block) {
      if (line == "---") {
        in_block = false;
      } else if (line.starts_with("tavrin_pipeline:")) {
        dropping = true;
        keep = false;
      } else if (dropping && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
        keep = false;
      } else {
        dropping = false;
      }
    }
    first = false;
    if (keep) {
      out.append(line);
      if (nl != std::string_view::npos) out.push_back('\n');
    }
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return out;
}

inline DocumentServices services() { return {scan_components, strip_pipeline_for_tests}; }

}  // namespace tavrin::document::test_support

#include <cctype>

#include "tavrin-document/tracked_items.hpp"

namespace tavrin::document::test_support {

// A stand-in for the backlog code's item reader: "- [ ] [#id] text" lines,
// "[/]" gated, "[x]"/"[X]" done.
inline std::vector<TrackedItemView> items_of(std::string_view content) {
  std::vector<TrackedItemView> items;
  std::size_t pos = 0;
  while (pos < content.size()) {
    std::size_t nl = content.find('\n', pos);
    std::string_view line = content.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? content.size() : nl + 1;
    if (!line.starts_with("- [") || line.size() < 5 || line[4] != ']') continue;
    TrackedItemView item;
    char mark = line[3];
    item.state = mark == 'x' || mark == 'X' ? TrackedItemState::Done
                 : mark == '/'              ? TrackedItemState::Gated
                                            : TrackedItemState::Open;
    std::string_view rest = line.substr(5);
    if (auto open = rest.find("[#"); open != std::string_view::npos) {
      auto close = rest.find(']', open);
      if (close != std::string_view::npos) item.id = std::string(rest.substr(open + 2, close - open - 2));
    }
    items.push_back(std::move(item));
  }
  return items;
}

inline std::string normalize_item_id(std::string_view id) {
  while (!id.empty() && id.front() == ' ') id.remove_prefix(1);
  while (!id.empty() && id.back() == ' ') id.remove_suffix(1);
  while (!id.empty() && id.front() == '#') id.remove_prefix(1);
  std::string out(id);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

inline TrackedListServices lists() { return {items_of, normalize_item_id}; }

}  // namespace tavrin::document::test_support
