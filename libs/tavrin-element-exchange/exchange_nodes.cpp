#include "tavrin-element-exchange/exchange_nodes.hpp"

#include <algorithm>
#include <set>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-element/exchange_lines.hpp"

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

namespace {

using markdown_ast::ExchangeNode;
using markdown_ast::ExchangeNodeKind;

bool boundary_shaped(std::string_view trimmed) {
  return trimmed.size() >= 20 && trimmed.starts_with("<!-- agent:boundary:") && trimmed.ends_with("-->");
}

// The heading key of a response, the cycle id of a live block.
std::string_view node_key(const ExchangeNode& node) {
  switch (node.kind) {
    case ExchangeNodeKind::Response: return node.title;
    case ExchangeNodeKind::Salient: return node.cycle;
    case ExchangeNodeKind::Prompt: break;
  }
  return {};
}

std::vector<ExchangeNode> response_nodes(const std::vector<ExchangeNode>& nodes) {
  std::vector<ExchangeNode> out;
  for (const auto& n : nodes) {
    if (n.kind == ExchangeNodeKind::Response) out.push_back(n);
  }
  return out;
}

}  // namespace

std::vector<std::size_t> occurrences_starting_with(
    const std::vector<std::pair<std::size_t, ExchangeNode>>& occurrences, const std::vector<std::string>& reference) {
  std::vector<std::size_t> out;
  for (const auto& [position, node] : occurrences) {
    auto lines = normalized_content_lines(node.lines);
    if (lines.size() < reference.size()) continue;
    if (std::equal(reference.begin(), reference.end(), lines.begin())) out.push_back(position);
  }
  return out;
}

Result<std::optional<std::string>> dedupe_captured_response_copies(std::string_view document,
                                                                    std::string_view baseline,
                                                                    std::string_view response) {
  const auto captured = markdown_ast::salient_response_block(response);
  const auto captured_responses = response_nodes(captured);
  if (captured_responses.empty()) return std::optional<std::string>();

  auto base_parsed = element::parse_components(baseline);
  if (!base_parsed) return std::unexpected(base_parsed.error().to_error());
  std::vector<ExchangeNode> baseline_responses;
  if (const auto* ex = element::find_component(*base_parsed, "exchange")) {
    baseline_responses = response_nodes(markdown_ast::salient_response_block(ex->content(baseline)));
  }

  std::set<std::string, std::less<>> line_set;
  for (auto line : split_lines(response)) {
    auto t = ws::trim_white_space(line);
    if (!t.empty() && !boundary_shaped(t)) line_set.emplace(t);
  }

  auto parsed = element::parse_components(document);
  if (!parsed) return std::unexpected(parsed.error().to_error());
  const auto* exchange = element::find_component(*parsed, "exchange");
  if (exchange == nullptr) return std::optional<std::string>();
  auto nodes = markdown_ast::salient_response_block(exchange->content(document));

  std::optional<std::string> initial_marker;
  {
    FenceTracker tracker;
    for (const auto& node : nodes) {
      for (const auto& line : node.lines) {
        if (is_boundary_marker_line(tracker, line)) initial_marker = std::string(ws::trim_white_space(line));
      }
    }
  }

  bool changed = false;
  for (const auto& r : captured_responses) {
    const ExchangeNode* anchor = nullptr;
    std::size_t anchors = 0;
    for (const auto& b : baseline_responses) {
      if (node_key(b) == node_key(r)) {
        anchor = &b;
        ++anchors;
      }
    }
    if (anchors > 1) continue;
    std::size_t same = 0;
    for (const auto& n : captured) same += (n.kind == r.kind && node_key(n) == node_key(r)) ? 1 : 0;
    if (same != 1) continue;
    std::vector<std::pair<std::size_t, ExchangeNode>> occurrences;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i].kind == ExchangeNodeKind::Response && node_key(nodes[i]) == node_key(r)) occurrences.emplace_back(i, nodes[i]);
    }
    if (occurrences.size() < 2) continue;

    const auto r_id = markdown_ast::format_exchange_node_id(r);
    std::optional<std::size_t> retained;
    std::vector<std::string> anchor_lines;
    if (anchor != nullptr && markdown_ast::format_exchange_node_id(*anchor) != r_id) {
      anchor_lines = normalized_content_lines(anchor->lines);
      if (anchor_lines.empty()) continue;
      auto hits = occurrences_starting_with(occurrences, anchor_lines);
      if (hits.size() != 1) continue;
      retained = hits.front();
    }
    auto allowed = line_set;
    if (retained) allowed.insert(anchor_lines.begin(), anchor_lines.end());
    bool foreign = false;
    for (const auto& [position, node] : occurrences) {
      for (const auto& line : node.lines) {
        auto t = ws::trim_white_space(line);
        if (!t.empty() && !boundary_shaped(t) && !allowed.contains(t)) foreign = true;
      }
    }
    if (foreign) continue;

    std::optional<std::size_t> kept;
    for (auto it = occurrences.rbegin(); it != occurrences.rend() && !kept; ++it) {
      if (retained && it->first == *retained) continue;
      if (markdown_ast::format_exchange_node_id(it->second) == r_id) kept = it->first;
    }
    for (auto it = occurrences.rbegin(); it != occurrences.rend() && !kept; ++it) {
      if (retained && it->first == *retained) continue;
      const auto& lines = it->second.lines;
      if (lines.size() >= r.lines.size() && std::equal(r.lines.begin(), r.lines.end(), lines.begin())) {
        kept = it->first;
      }
    }
    if (!kept) continue;

    std::vector<ExchangeNode> rewritten;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      auto node = nodes[i];
      if (!(node.kind == ExchangeNodeKind::Response && node_key(node) == node_key(r))) {
        rewritten.push_back(std::move(node));
        continue;
      }
      if (retained && i == *retained) {
        auto content = lines_without_boundary_markers(anchor->lines);
        if (node.lines != content) {
          node.lines = std::move(content);
          changed = true;
        }
        rewritten.push_back(std::move(node));
      } else if (i == *kept) {
        if (node.lines != r.lines) {
          node.lines = r.lines;
          changed = true;
        }
        rewritten.push_back(std::move(node));
      } else {
        changed = true;
      }
    }
    nodes = std::move(rewritten);
  }
  if (!changed) return std::optional<std::string>();

  FenceTracker tracker;
  std::optional<std::string> marker;
  for (auto& node : nodes) {
    auto split = split_boundary_marker_lines(node.lines, tracker);
    if (!split.markers.empty()) marker = split.markers.back();
    node.lines = std::move(split.content);
  }
  if (!marker) marker = initial_marker;
  return std::optional<std::string>(rebuild_exchange_content(document, *exchange, nodes, marker));
}

}  // namespace tavrin::element_exchange
