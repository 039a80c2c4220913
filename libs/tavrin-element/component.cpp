#include "tavrin-element/component.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::element {

namespace ws = tavrin::markdown_ast;

namespace {

bool is_ascii_alnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Shortens `end` to the nearest UTF-8 character boundary at or below it.
std::size_t floor_char_boundary(std::string_view text, std::size_t end) {
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

struct OpenEntry {
  std::string name;
  Attributes attrs;
  std::size_t open_start;
  std::size_t open_end;
};

}  // namespace

std::string ComponentParseError::message() const {
  switch (kind) {
    case Kind::InvalidName:
      return fmt::format("invalid component name: '{}'", name);
    case Kind::Mismatched:
      return fmt::format("mismatched component: opened '{}' but closed '{}'", open_name, close_name);
    case Kind::UnmatchedClose:
      return fmt::format("closing marker for component '{}' without matching open marker", name);
    case Kind::Unclosed:
      return fmt::format("unclosed component: <!-- agent:{} --> without matching close", name);
  }
  return {};
}

std::string ComponentParseError::debug() const {
  switch (kind) {
    case Kind::InvalidName:
      return fmt::format("InvalidName {{ name: \"{}\" }}", name);
    case Kind::Mismatched:
      return fmt::format("Mismatched {{ open_name: \"{}\", close_name: \"{}\" }}", open_name, close_name);
    case Kind::UnmatchedClose:
      return fmt::format("UnmatchedClose {{ name: \"{}\" }}", name);
    case Kind::Unclosed:
      return fmt::format("Unclosed {{ name: \"{}\" }}", name);
  }
  return {};
}

bool is_valid_component_name(std::string_view name) {
  if (name.empty() || !is_ascii_alnum(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return is_ascii_alnum(static_cast<unsigned char>(c)) || c == '-'; });
}

Attributes parse_marker_attributes(std::string_view text) {
  Attributes attrs;
  std::size_t i = 0;
  while (true) {
    while (i < text.size()) {
      auto n = ws::white_space_prefix_length(text.substr(i));
      if (n == 0) break;
      i += n;
    }
    if (i >= text.size()) break;
    auto key_start = i;
    while (i < text.size() && text[i] != '=' && ws::white_space_prefix_length(text.substr(i)) == 0) ++i;
    std::string key(text.substr(key_start, i - key_start));
    if (i >= text.size() || text[i] != '=') {
      // A key without a value; the white space after it is skipped next round.
      if (!key.empty()) attrs.insert_or_assign(std::move(key), std::string());
      continue;
    }
    ++i;  // the "="
    std::string value;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
      char quote = text[i];
      auto close = text.find(quote, i + 1);
      if (close == std::string_view::npos) {
        value = std::string(text.substr(i + 1));
        i = text.size();
      } else {
        value = std::string(text.substr(i + 1, close - i - 1));
        i = close + 1;
      }
    } else {
      auto value_start = i;
      std::size_t n = 0;
      while (i < text.size() && (n = ws::white_space_prefix_length(text.substr(i))) == 0) ++i;
      value = std::string(text.substr(value_start, i - value_start));
      if (i < text.size()) i += n;
    }
    if (key.empty() || value.empty()) {
      // An empty key or an empty value carries nothing; an empty value also
      // removes no earlier entry.
      continue;
    }
    attrs.insert_or_assign(std::move(key), std::move(value));
  }
  return attrs;
}

std::vector<ByteRange> find_quoted_spans(std::string_view text) {
  std::vector<ByteRange> spans;
  std::size_t line_start = 0;
  while (line_start < text.size()) {
    auto nl = text.find('\n', line_start);
    std::size_t line_end = nl == std::string_view::npos ? text.size() : nl + 1;
    std::size_t content_end = line_end;
    while (content_end > line_start && (text[content_end - 1] == '\n' || text[content_end - 1] == '\r')) {
      --content_end;
    }
    std::size_t i = line_start;
    while (i < line_end) {
      if (text[i] != '"') {
        ++i;
        continue;
      }
      auto open = i;
      std::size_t j = i + 1;
      bool closed = false;
      bool line_done = false;
      while (true) {
        if (j >= line_end || text[j] == '\n' || text[j] == '\r') {
          spans.push_back({open, content_end});
          line_done = true;
          break;
        }
        if (text[j] == '\\') {
          j += 2;
          continue;
        }
        if (text[j] == '"') {
          spans.push_back({open, j + 1});
          closed = true;
          break;
        }
        ++j;
      }
      if (line_done) break;
      if (closed) i = j + 1;
    }
    line_start = line_end;
  }
  return spans;
}

bool is_boundary_comment_body(std::string_view body) {
  body = ws::trim_white_space(body);
  if (body.starts_with("/agent:boundary:")) return true;
  if (!body.starts_with("agent:")) return false;
  auto rest = ws::trim_start_white_space(body.substr(6));
  return rest.starts_with("boundary:");
}

bool opens_agent_marker_at(std::string_view text, std::size_t p) {
  if (text.compare(p, 4, "<!--") != 0) return false;
  auto window_end = floor_char_boundary(text, std::min(p + 24, text.size()));
  auto window = ws::trim_start_white_space(text.substr(p + 4, window_end - (p + 4)));
  return window.starts_with("agent:") || window.starts_with("/agent:");
}

bool contains_agent_marker_opener(std::string_view text) {
  for (std::size_t p = text.find("<!--"); p != std::string_view::npos; p = text.find("<!--", p + 1))
    if (opens_agent_marker_at(text, p)) return true;
  return false;
}

bool is_agent_marker_body(std::string_view body) {
  body = ws::trim_white_space(body);
  if (body.starts_with("/agent:")) return is_valid_component_name(body.substr(7));
  if (!body.starts_with("agent:")) return false;
  auto rest = ws::trim_start_white_space(body.substr(6));
  auto word_end = ws::find_white_space(rest);
  return is_valid_component_name(rest.substr(0, word_end));
}

ComponentsResult parse_components(std::string_view text) {
  // Without a comment opener there is nothing to parse, and no code ranges
  // are needed.
  if (text.find("<!--") == std::string_view::npos) return std::vector<Component>{};
  return parse_components_with_spans(text, find_code_ranges(text), find_quoted_spans(text));
}

ComponentsResult parse_components_with_spans(std::string_view text, const CodeRanges& code,
                                             const std::vector<ByteRange>& quoted) {
  std::vector<OpenEntry> stack;
  std::vector<Component> result;
  const std::size_t len = text.size();
  std::size_t p = 0;
  while (p + 4 <= len) {
    if (text.compare(p, 4, "<!--") != 0) {
      ++p;
      continue;
    }
    if (position_in_ranges(code, p) || position_in_ranges(quoted, p)) {
      p += 4;
      continue;
    }
    if (!opens_agent_marker_at(text, p)) {
      ++p;
      continue;
    }
    if (p + 7 > len) {
      p += 4;
      continue;
    }
    auto k = text.find("-->", p + 4);
    if (k == std::string_view::npos) {
      p += 4;
      continue;
    }
    const std::size_t e = k + 3;
    const std::size_t marker_end = (e < len && text[e] == '\n') ? e + 1 : e;
    auto body = ws::trim_white_space(text.substr(p + 4, k - (p + 4)));
    if (is_boundary_comment_body(body)) {
      p = e;
      continue;
    }
    if (body.size() >= 7 && body.starts_with("/agent:")) {
      auto name = body.substr(7);
      if (!is_valid_component_name(name)) {
        return std::unexpected(ComponentParseError{ComponentParseError::Kind::InvalidName, std::string(name), {}, {}});
      }
      if (stack.empty()) {
        return std::unexpected(
            ComponentParseError{ComponentParseError::Kind::UnmatchedClose, std::string(name), {}, {}});
      }
      auto open = std::move(stack.back());
      stack.pop_back();
      if (open.name != name) {
        return std::unexpected(
            ComponentParseError{ComponentParseError::Kind::Mismatched, {}, open.name, std::string(name)});
      }
      result.push_back(Component{std::move(open.name), std::move(open.attrs), open.open_start, open.open_end, p,
                                 marker_end});
      p = e;
      continue;
    }
    if (body.starts_with("agent:")) {
      auto rest = body.substr(6);
      auto split = ws::find_white_space(rest);
      std::string_view name = rest.substr(0, split);
      std::string_view attr_text;
      if (split != std::string_view::npos) {
        attr_text = rest.substr(split + ws::white_space_prefix_length(rest.substr(split)));
      }
      if (!is_valid_component_name(name)) {
        return std::unexpected(ComponentParseError{ComponentParseError::Kind::InvalidName, std::string(name), {}, {}});
      }
      stack.push_back(OpenEntry{std::string(name), parse_marker_attributes(attr_text), p, marker_end});
      p = e;
      continue;
    }
    p = e;
  }
  if (!stack.empty()) {
    return std::unexpected(ComponentParseError{ComponentParseError::Kind::Unclosed, stack.back().name, {}, {}});
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const Component& a, const Component& b) { return a.open_start < b.open_start; });
  return result;
}

Result<std::vector<Component>> parse_components_or_error(std::string_view text) {
  auto parsed = parse_components(text);
  if (!parsed) return std::unexpected(parsed.error().to_error());
  return std::move(parsed).value();
}

const Component* find_component(const std::vector<Component>& components, std::string_view name) {
  for (const auto& c : components) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace tavrin::element
