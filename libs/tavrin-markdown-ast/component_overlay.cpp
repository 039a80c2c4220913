#include "tavrin-markdown-ast/component_overlay.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>

#include "tavrin-markdown-ast/siphash.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::markdown_ast {

namespace {

constexpr std::array<std::string_view, 7> kPinMarkers = {
    "**prioritized**", "__prioritized__", "**pin**", "__pin__", ":pushpin:", ":pin:", "\U0001F4CC"};
constexpr std::array<std::string_view, 6> kSoftPinMarkers = {
    "*prioritized*", "_prioritized_", "*pin*", "_pin_", ":round_pushpin:", "\U0001F4CD"};
constexpr std::string_view kAutoStruck = "~~ \u2014 auto-struck: ";

struct Line {
  std::size_t start;
  std::size_t end;  // after the line feed, or the text's end
  std::string_view text;  // with its line feed
};

// Cuts the text after every line feed; a last piece without one is a line
// when it is not empty.
template <class Fn>
void for_each_line(std::string_view text, std::size_t base, Fn&& fn) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto nl = text.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    if (!fn(Line{base + pos, base + end, text.substr(pos, end - pos)})) return;
    pos = end;
  }
}

std::string_view without_line_feed(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  return line;
}

struct Marker {
  bool closing;
  std::string name;
  std::string attributes;
};

std::optional<Marker> parse_marker(std::string_view line) {
  auto t = trim_white_space(without_line_feed(line));
  if (t.size() < 7 || !t.starts_with("<!--") || !t.ends_with("-->")) return std::nullopt;
  auto inner = trim_white_space(t.substr(4, t.size() - 7));
  if (inner.starts_with("/agent:") ||
      (inner.size() > 6 && inner.starts_with("agent:") && inner[6] == '/')) {
    auto name = trim_white_space(inner.substr(7));
    if (name.empty()) return std::nullopt;
    return Marker{true, std::string(name), {}};
  }
  if (inner.starts_with("agent:") && (inner.size() == 6 || inner[6] != '/')) {
    auto after = inner.substr(6);
    auto ws = find_white_space(after);
    auto name = after.substr(0, ws);
    if (name.empty()) return std::nullopt;
    std::string attributes;
    if (ws != std::string_view::npos) attributes = std::string(trim_white_space(after.substr(ws)));
    return Marker{false, std::string(name), std::move(attributes)};
  }
  return std::nullopt;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::optional<OverlayNode> parse_item(const Line& line) {
  auto t = trim_start_white_space(without_line_feed(line.text));
  std::string_view rest;
  if (t.starts_with("- ") || t.starts_with("* ")) {
    rest = t.substr(2);
  } else {
    std::size_t digits = 0;
    while (digits < t.size() && is_digit(t[digits])) ++digits;
    if (digits == 0 || t.substr(digits, 2) != ". ") return std::nullopt;
    rest = t.substr(digits + 2);
  }
  OverlayNode node;
  auto raw = trim_white_space(rest);
  node.raw = std::string(raw);

  std::string_view work = raw;
  if (raw.starts_with("~~")) {
    if (raw.size() > 4 && raw.ends_with("~~")) {
      node.struck = true;
      work = trim_white_space(raw.substr(2, raw.size() - 4));
    } else if (auto at = raw.find(kAutoStruck, 2); at != std::string_view::npos) {
      work = trim_white_space(raw.substr(2, at - 2));
      node.struck = !work.empty();
    }
  }

  for (;;) {
    work = trim_start_white_space(work);
    bool removed = false;
    for (auto m : kPinMarkers) {
      if (work.starts_with(m)) {
        work.remove_prefix(m.size());
        node.pin_marker = removed = true;
        break;
      }
    }
    if (removed) continue;
    for (auto m : kSoftPinMarkers) {
      if (work.starts_with(m)) {
        work.remove_prefix(m.size());
        node.soft_pin_marker = removed = true;
        break;
      }
    }
    if (!removed) break;
  }

  node.kind = classify_overlay_item(work);
  node.text = std::string(trim_white_space(work));
  node.key = derive_overlay_node_key(node.kind, node.text);
  node.start = line.start;
  node.end = line.end;
  return node;
}

void finish(std::string_view text, OverlayComponent&& component, std::size_t close_offset,
            const CodeRangeIndex& code, std::vector<OverlayComponent>& out) {
  if (component.name == "queue") apply_queue_fences(text, component, close_offset, code);
  out.push_back(std::move(component));
}

}  // namespace

std::string overlay_node_kind_debug_text(const OverlayNodeKind& kind) {
  using T = OverlayNodeKind::Tag;
  switch (kind.tag) {
    case T::Do:
      return "Do";
    case T::Reference:
      return "Reference";
    case T::FreeText:
      return "FreeText";
    case T::BacklogTask:
      break;
  }
  auto c = static_cast<unsigned char>(kind.checkbox);
  std::string shown;
  switch (c) {
    case '\'': shown = "\\'"; break;
    case '\\': shown = "\\\\"; break;
    case '\t': shown = "\\t"; break;
    case '\r': shown = "\\r"; break;
    case '\0': shown = "\\0"; break;
    default:
      if (c < 0x20 || c == 0x7F)
        shown = fmt::format("\\u{{{:x}}}", static_cast<unsigned>(c));
      else if (c < 0x80)
        shown = std::string(1, static_cast<char>(c));
      else  // a lone byte read as the code point of the same value
        shown = fmt::format("{}{}", static_cast<char>(0xC0 | (c >> 6)),
                            static_cast<char>(0x80 | (c & 0x3F)));
  }
  return "BacklogTask { checkbox: '" + shown + "' }";
}

OverlayNodeKind classify_overlay_item(std::string_view text) {
  using T = OverlayNodeKind::Tag;
  auto t = trim_start_white_space(text);
  if (t.empty()) return OverlayNodeKind::free_text();
  if (t.size() >= 3 && t[0] == '[' && t[2] == ']') return OverlayNodeKind::backlog_task(t[1]);
  if (t.starts_with("do #") || t.starts_with("do [#")) return OverlayNodeKind{T::Do, 0};
  if (t.starts_with("re #") || t.starts_with("re [#")) return OverlayNodeKind{T::Reference, 0};
  return OverlayNodeKind::free_text();
}

std::string derive_overlay_node_key(const OverlayNodeKind& kind, std::string_view text) {
  if (auto open = text.find("[#"); open != std::string_view::npos) {
    auto close = text.find(']', open + 2);
    if (close != std::string_view::npos && close > open + 2)
      return std::string(text.substr(open + 2, close - open - 2));
  }
  std::string input = overlay_node_kind_debug_text(kind);
  input.push_back('\xFF');
  input.append(trim_white_space(text));
  input.push_back('\xFF');
  return fmt::format("ft-{:08x}", static_cast<std::uint32_t>(siphash13(input)));
}

void apply_queue_fences(std::string_view text, OverlayComponent& component,
                        std::size_t close_offset, const CodeRangeIndex& code) {
  close_offset = std::min(close_offset, text.size());
  auto first_nl = text.find('\n', component.start);
  if (first_nl == std::string_view::npos || first_nl + 1 > close_offset) return;
  std::size_t body_start = first_nl + 1;

  struct BodyLine {
    std::size_t start, content_end, end;
    std::string_view content;
  };
  std::vector<BodyLine> lines;
  for_each_line(text.substr(body_start, close_offset - body_start), body_start, [&](const Line& l) {
    auto content = without_line_feed(l.text);
    if (content.ends_with('\r')) content.remove_suffix(1);
    lines.push_back(BodyLine{l.start, l.start + content.size(), l.end, content});
    return true;
  });

  std::vector<OverlayNode> fenced;
  std::size_t i = 0;
  while (i < lines.size()) {
    auto opening = trim_white_space(lines[i].content);
    bool dash = opening == "---" && !code.contains(lines[i].start);
    bool done = opening == "~~~done";
    bool prompt = opening == "~~~prompt";
    if (!dash && !done && !prompt) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    for (; j < lines.size(); ++j) {
      auto t = trim_white_space(lines[j].content);
      if (dash ? (t == "---" && !code.contains(lines[j].start)) : t == "~~~") break;
    }
    if (j == lines.size()) {
      ++i;
      continue;
    }
    std::string inner;
    for (std::size_t k = i + 1; k < j; ++k) {
      if (k > i + 1) inner.push_back('\n');
      inner.append(lines[k].content);
    }
    if (!trim_white_space(inner).empty()) {
      OverlayNode node;
      node.kind = classify_overlay_item(inner);
      node.key = derive_overlay_node_key(node.kind, inner);
      node.text = std::move(inner);
      node.raw = std::string(text.substr(lines[i].start, lines[j].content_end - lines[i].start));
      node.start = lines[i].start;
      node.end = lines[j].end;
      node.struck = done;
      node.fenced = true;
      fenced.push_back(std::move(node));
    }
    i = j + 1;
  }
  if (fenced.empty()) return;

  auto overlaps_fence = [&](const OverlayNode& n) {
    return std::any_of(fenced.begin(), fenced.end(), [&](const OverlayNode& f) {
      return n.start < f.end && f.start < n.end;
    });
  };
  std::erase_if(component.nodes, overlaps_fence);
  for (auto& f : fenced) component.nodes.push_back(std::move(f));
  std::stable_sort(component.nodes.begin(), component.nodes.end(),
                   [](const OverlayNode& a, const OverlayNode& b) { return a.start < b.start; });
}

std::vector<OverlayComponent> build_component_overlay(std::string_view text) {
  return build_component_overlay(text, CodeRangeIndex(markdown_code_ranges(text)));
}

std::vector<OverlayComponent> build_component_overlay(std::string_view text,
                                                      const CodeRangeIndex& code) {
  std::vector<OverlayComponent> out;
  std::optional<OverlayComponent> open;
  for_each_line(text, 0, [&](const Line& line) {
    if (code.contains(line.start)) return true;
    if (auto marker = parse_marker(line.text)) {
      if (marker->closing) {
        if (open && open->name == marker->name) {
          open->end = line.end;
          finish(text, std::move(*open), line.start, code, out);
          open.reset();
        }
        return true;
      }
      if (open) finish(text, std::move(*open), line.start, code, out);
      open = OverlayComponent{std::move(marker->name), std::move(marker->attributes), {},
                              line.start, line.end};
      return true;
    }
    if (open) {
      if (auto node = parse_item(line)) open->nodes.push_back(std::move(*node));
    }
    return true;
  });
  if (open) finish(text, std::move(*open), text.size(), code, out);
  return out;
}

}  // namespace tavrin::markdown_ast
