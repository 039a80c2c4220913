#include "tavrin-element/diagnostics.hpp"

#include <map>

#include <fmt/format.h>

#include "tavrin-element/component.hpp"
#include "tavrin-element/lines.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::element {

namespace ws = tavrin::markdown_ast;

namespace {

constexpr std::string_view kBoundaryPrefix = "<!-- agent:boundary:";

// Finds `needle` from increasing positions without rescanning.
class NextFinder {
 public:
  NextFinder(std::string_view hay, std::string_view needle) : hay_(hay), needle_(needle) {}
  std::size_t find(std::size_t from) {
    if (at_ == std::string_view::npos && done_) return at_;
    if (at_ != std::string_view::npos && at_ >= from) return at_;
    at_ = hay_.find(needle_, from);
    done_ = at_ == std::string_view::npos;
    return at_;
  }

 private:
  std::string_view hay_;
  std::string_view needle_;
  std::size_t at_ = std::string_view::npos;
  bool done_ = false;
};

std::size_t line_start_of(std::string_view text, std::size_t offset) {
  auto nl = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
  return nl == std::string_view::npos ? 0 : nl + 1;
}

std::size_t line_end_of(std::string_view text, std::size_t offset) {
  auto nl = text.find('\n', offset);
  return nl == std::string_view::npos ? text.size() : nl;
}

std::optional<std::string> check_standalone(std::string_view text, const Component& c, std::size_t start,
                                            std::string_view which) {
  auto line_start = line_start_of(text, start);
  bool alone = ws::is_all_white_space(text.substr(line_start, start - line_start));
  if (alone) {
    auto close = text.find("-->", start);
    if (close != std::string_view::npos) {
      auto after = close + 3;
      auto end = line_end_of(text, after);
      alone = ws::is_all_white_space(text.substr(after, end - after));
    }
  }
  if (alone) return std::nullopt;
  return fmt::format("non_standalone_component_marker:{}:{}:line{}", c.name, which, line_number_at(text, start));
}

}  // namespace

bool is_singleton_component(std::string_view name) {
  for (std::string_view s : {"done", "exchange", "status", "review", "icebox", "backlog", "queue", "pending"}) {
    if (name == s) return true;
  }
  return false;
}

std::vector<ByteRange> find_orphan_terminator_lines(std::string_view text, const CodeRanges& code,
                                                    const std::vector<ByteRange>& quoted) {
  std::vector<ByteRange> out;
  NextFinder opens(text, "<!--");
  NextFinder closes(text, "-->");
  bool in_comment = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto open = opens.find(pos);
    auto close = closes.find(pos);
    if (open == std::string_view::npos && close == std::string_view::npos) break;
    bool take_open = open != std::string_view::npos && (close == std::string_view::npos || close >= open);
    auto at = take_open ? open : close;
    pos = at + (take_open ? 4 : 3);
    if (position_in_ranges(code, at) || position_in_ranges(quoted, at)) continue;
    if (take_open) {
      in_comment = true;
    } else if (in_comment) {
      in_comment = false;
    } else {
      auto start = line_start_of(text, at);
      auto end = line_end_of(text, at);
      if (ws::trim_white_space(text.substr(start, end - start)) == "-->") {
        out.push_back({start, end < text.size() ? end + 1 : end});
      }
    }
  }
  return out;
}

namespace {

std::optional<std::string> comment_syntax(std::string_view text, const CodeRanges& code,
                                          const std::vector<ByteRange>& quoted) {
  std::size_t number = 0;
  for (const auto& line : split_lines_keep_ends(text)) {
    ++number;
    auto parts = split_line_parts(line.text);
    auto body = parts.body;
    if (body.size() < 4 || !body.starts_with("<!--")) continue;
    auto body_at = line.start + parts.indentation.size();
    if (position_in_ranges(code, body_at) || position_in_ranges(quoted, body_at)) continue;
    auto rest = ws::trim_start_white_space(body.substr(4));
    if (!rest.starts_with("agent:") && !rest.starts_with("/agent:")) continue;
    if (body.find("-->") != std::string_view::npos) continue;
    return fmt::format("malformed_agent_comment:line{}:{}", number, first_chars(body, 80));
  }
  auto orphans = find_orphan_terminator_lines(text, code, quoted);
  if (!orphans.empty()) {
    return fmt::format("orphan_html_comment_terminator:line{}", line_number_at(text, orphans.front().start));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> diagnose_comment_syntax(std::string_view text) {
  return comment_syntax(text, find_code_ranges(text), find_quoted_spans(text));
}

std::optional<std::string> diagnose_component_markup(std::string_view text) {
  const auto code = find_code_ranges(text);
  const auto quoted = find_quoted_spans(text);
  if (auto syntax = comment_syntax(text, code, quoted)) return syntax;

  std::size_t boundaries = 0;
  for (auto at = text.find(kBoundaryPrefix); at != std::string_view::npos;
       at = text.find(kBoundaryPrefix, at + kBoundaryPrefix.size())) {
    if (position_in_ranges(code, at)) continue;
    auto start = line_start_of(text, at);
    auto end = line_end_of(text, at);
    auto line = ws::trim_white_space(text.substr(start, end - start));
    if (line.size() >= 20 && line.starts_with(kBoundaryPrefix) && line.ends_with("-->")) ++boundaries;
  }
  if (boundaries >= 2) return fmt::format("duplicate_exchange_boundary:{}", boundaries);

  auto parsed = parse_components_with_spans(text, code, quoted);
  if (!parsed) return "parse_error: " + parsed.error().message();
  const auto& components = *parsed;

  std::map<std::string, std::size_t> counts;
  for (const auto& c : components) {
    if (!is_singleton_component(c.name)) continue;
    ++counts[c.name == "pending" ? std::string("backlog") : c.name];
  }
  std::string duplicates;
  for (const auto& [name, count] : counts) {
    if (count < 2) continue;
    if (!duplicates.empty()) duplicates += ',';
    duplicates += fmt::format("{}={}", name, count);
  }
  if (!duplicates.empty()) return "duplicate_singleton_component:" + duplicates;

  for (const auto& c : components) {
    std::size_t quotes = 0;
    auto marker = text.substr(c.open_start, c.open_end - c.open_start);
    for (std::size_t i = 0; i < marker.size(); ++i) {
      if (marker[i] == '\\') {
        ++i;
        continue;
      }
      if (marker[i] == '"') ++quotes;
    }
    if (quotes % 2 == 1) return "malformed_attr:" + c.name;
    if (auto d = check_standalone(text, c, c.open_start, "open")) return d;
    if (auto d = check_standalone(text, c, c.close_start, "close")) return d;
  }
  return std::nullopt;
}

std::vector<ByteRange> find_plain_comment_spans(std::string_view text) {
  const auto code = find_code_ranges(text);
  const auto quoted = find_quoted_spans(text);
  std::vector<ByteRange> out;
  NextFinder closes(text, "-->");
  std::size_t pos = 0;
  while (true) {
    auto at = text.find("<!--", pos);
    if (at == std::string_view::npos) break;
    if (position_in_ranges(code, at) || position_in_ranges(quoted, at)) {
      pos = at + 4;
      continue;
    }
    auto close = closes.find(at + 4);
    if (close != std::string_view::npos) {
      auto body = text.substr(at + 4, close - (at + 4));
      if (!is_agent_marker_body(body) && !is_boundary_comment_body(body)) out.push_back({at, close + 3});
      pos = close + 3;
      continue;
    }
    auto body = text.substr(at + 4);
    if (!is_agent_marker_body(body) && !is_boundary_comment_body(body)) {
      out.push_back({at, text.size()});
      break;
    }
    pos = at + 4;
  }
  return out;
}

}  // namespace tavrin::element
