#include "tavrin-element-exchange/exchange_nodes.hpp"

#include <set>

#include "tavrin-element/splice.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::element_exchange {

namespace ws = tavrin::markdown_ast;

bool is_boundary_marker_line(FenceTracker& tracker, std::string_view line) {
  const bool was_open = tracker.fence.has_value();
  auto rest = ws::trim_start_white_space(line);
  if (!rest.empty() && (rest[0] == '`' || rest[0] == '~')) {
    std::size_t run = 0;
    while (run < rest.size() && rest[run] == rest[0]) ++run;
    if (run >= 3) {
      if (!tracker.fence) {
        tracker.fence = rest[0];
        tracker.length = run;
        return false;
      }
      if (rest[0] == *tracker.fence && run >= tracker.length && ws::trim_white_space(rest.substr(run)).empty()) {
        tracker.fence.reset();
        tracker.length = 0;
      }
    }
  }
  if (was_open) return false;
  auto t = ws::trim_white_space(line);
  return t.size() >= 20 && t.starts_with("<!-- agent:boundary:") && t.ends_with("-->");
}

SplitMarkers split_boundary_marker_lines(const std::vector<std::string>& lines, FenceTracker& tracker) {
  SplitMarkers out;
  for (const auto& line : lines) {
    if (is_boundary_marker_line(tracker, line)) {
      out.markers.emplace_back(ws::trim_white_space(line));
    } else {
      out.content.push_back(line);
    }
  }
  return out;
}

std::vector<std::string> lines_without_boundary_markers(const std::vector<std::string>& lines) {
  FenceTracker tracker;
  return split_boundary_marker_lines(lines, tracker).content;
}

std::vector<std::string> normalized_content_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines_without_boundary_markers(lines)) {
    auto t = ws::trim_white_space(line);
    if (!t.empty()) out.emplace_back(t);
  }
  return out;
}

std::string rebuild_exchange_content(std::string_view document, const element::Component& exchange,
                                     const std::vector<markdown_ast::ExchangeNode>& nodes,
                                     const std::optional<std::string>& marker) {
  std::vector<markdown_ast::ExchangeNode> kept;
  for (const auto& node : nodes) {
    if (!node.lines.empty()) kept.push_back(node);
  }
  auto text = markdown_ast::join_exchange_node_lines(kept);
  while (text.ends_with('\n')) text.pop_back();
  if (marker) {
    if (!text.empty()) text.push_back('\n');
    text += *marker;
    text.push_back('\n');
  }
  return element::replace_byte_range(exchange.open_end, exchange.close_start, document, text);
}

Result<std::optional<std::string>> normalize_exchange_responses(std::string_view document) {
  auto parsed = element::parse_components(document);
  if (!parsed) return std::unexpected(parsed.error().to_error());
  const auto* exchange = element::find_component(*parsed, "exchange");
  if (exchange == nullptr) return std::optional<std::string>();
  auto nodes = markdown_ast::salient_response_block(exchange->content(document));
  FenceTracker tracker;
  std::optional<std::string> marker;
  std::set<std::string> seen;
  bool changed = false;
  std::vector<markdown_ast::ExchangeNode> kept;
  for (auto node : nodes) {
    auto split = split_boundary_marker_lines(node.lines, tracker);
    for (auto& m : split.markers) {
      if (marker) changed = true;
      marker = std::move(m);
    }
    node.lines = std::move(split.content);
    if (node.kind == markdown_ast::ExchangeNodeKind::Response) {
      if (!seen.insert(markdown_ast::format_exchange_node_id(node)).second) {
        changed = true;
        continue;
      }
    }
    kept.push_back(std::move(node));
  }
  if (!changed) return std::optional<std::string>();
  return std::optional<std::string>(rebuild_exchange_content(document, *exchange, kept, marker));
}

}  // namespace tavrin::element_exchange
