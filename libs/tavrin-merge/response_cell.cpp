#include "tavrin-merge/response_cell.hpp"

#include <algorithm>
#include <optional>

#include "tavrin-base/white_space.hpp"
#include "tavrin-element-exchange/exchange_nodes.hpp"
#include "tavrin-element/component.hpp"
#include "tavrin-element/splice.hpp"

namespace tavrin::merge {

namespace {

using markdown_ast::ExchangeNode;
using markdown_ast::ExchangeNodeKind;

constexpr std::string_view kNoExchange = "document has no agent:exchange component";
constexpr std::string_view kGlyph = "\u276F";

bool is_line_break(char c) { return c == '\r' || c == '\n'; }

std::string_view without_trailing_line_feeds(std::string_view text) {
  while (text.ends_with('\n')) text.remove_suffix(1);
  return text;
}

// The document's first exchange component, or the parse error or the
// missing-exchange error.
Result<element::Component> first_exchange(std::string_view document) {
  auto parsed = element::parse_components(document);
  if (!parsed) return fail(parsed.error().to_error());
  const auto* exchange = element::find_component(*parsed, "exchange");
  if (exchange == nullptr) return fail(std::string(kNoExchange));
  return *exchange;
}

std::vector<std::string> node_ids(const std::vector<ExchangeNode>& nodes) {
  std::vector<std::string> ids;
  ids.reserve(nodes.size());
  for (const auto& node : nodes) ids.push_back(markdown_ast::format_exchange_node_id(node));
  return ids;
}

bool contains_run(const std::vector<std::string>& haystack, const std::vector<std::string>& run) {
  return std::search(haystack.begin(), haystack.end(), run.begin(), run.end()) != haystack.end();
}

// The largest m for which the exchange's last m ids are the cell's first m.
std::size_t tail_overlap(const std::vector<std::string>& exchange_ids, const std::vector<std::string>& cell_ids) {
  for (auto m = std::min(cell_ids.size(), exchange_ids.size()); m > 0; --m) {
    if (std::equal(exchange_ids.end() - static_cast<std::ptrdiff_t>(m), exchange_ids.end(), cell_ids.begin()))
      return m;
  }
  return 0;
}

}  // namespace

Result<ResponseCell> parse_response_cell(std::string_view response) {
  while (!response.empty() && is_line_break(response.front())) response.remove_prefix(1);
  if (response.empty()) return fail("response cell is empty");
  while (!response.empty() && is_line_break(response.back())) response.remove_suffix(1);
  ResponseCell cell;
  cell.text = std::string(trim_end_white_space(response));
  cell.text.push_back('\n');
  cell.nodes = markdown_ast::salient_response_block(cell.text);
  if (cell.nodes.empty()) return fail("response cell has no exchange nodes");
  for (const auto& node : cell.nodes) {
    if (node.kind != ExchangeNodeKind::Response) return fail("response cell may contain only assistant response nodes");
  }
  return cell;
}

bool is_valid_response_cell(std::string_view response) { return parse_response_cell(response).has_value(); }

ResponseCellSignature response_cell_signature(const std::vector<ExchangeNode>& nodes) {
  ResponseCellSignature signature;
  for (const auto& node : nodes) {
    if (node.kind != ExchangeNodeKind::Response) continue;
    signature.node_ids.push_back(markdown_ast::format_exchange_node_id(node));
    for (const auto& line : node.lines) {
      auto t = trim_white_space(line);
      if (t.empty() || t.starts_with("<!--") || t == "Done.") continue;
      while (t.starts_with(kGlyph)) t.remove_prefix(kGlyph.size());
      t = trim_white_space(t);
      if (t.ends_with(" (HEAD)")) t.remove_suffix(7);
      signature.lines.emplace(t);
    }
  }
  if (signature.node_ids.size() == 1) {
    signature.id = signature.node_ids.front();
  } else {
    signature.id = "response-cell:";
    for (std::size_t i = 0; i < signature.node_ids.size(); ++i) {
      if (i > 0) signature.id.push_back('+');
      signature.id += signature.node_ids[i];
    }
  }
  return signature;
}

Result<ResponseCellPlacement> place_exchange_response_cell(std::string_view document, std::string_view response) {
  auto cell = TAVRIN_TRY(parse_response_cell(response));
  const auto signature = response_cell_signature(cell.nodes);

  auto exchange = TAVRIN_TRY(first_exchange(document));
  std::string settled(document);
  {
    auto nodes = markdown_ast::salient_response_block(exchange.content(document));
    std::erase_if(nodes, [](const ExchangeNode& n) { return n.kind == ExchangeNodeKind::Salient; });
    auto joined = markdown_ast::join_exchange_node_lines(nodes);
    if (joined != exchange.content(document))
      settled = element::replace_byte_range(exchange.open_end, exchange.close_start, document, joined);
  }

  exchange = TAVRIN_TRY(first_exchange(settled));
  const auto body = exchange.content(settled);
  const auto exchange_ids = node_ids(markdown_ast::salient_response_block(body));
  const auto& cell_ids = signature.node_ids;
  const auto overlap = tail_overlap(exchange_ids, cell_ids);
  if (contains_run(exchange_ids, cell_ids) || overlap == cell_ids.size()) {
    const bool changed = settled != document;
    return ResponseCellPlacement{std::move(settled), signature.id, changed};
  }

  std::string appended;
  if (overlap == 0) {
    appended = cell.text;
  } else {
    std::vector<ExchangeNode> rest(cell.nodes.begin() + static_cast<std::ptrdiff_t>(overlap), cell.nodes.end());
    appended = std::string(trim_end_white_space(markdown_ast::join_exchange_node_lines(rest)));
    appended.push_back('\n');
  }
  std::string new_body(without_trailing_line_feeds(body));
  if (!is_all_white_space(new_body)) new_body += "\n\n";
  new_body += appended;
  auto text = element::replace_byte_range(exchange.open_end, exchange.close_start, settled, new_body);
  return ResponseCellPlacement{std::move(text), signature.id, true};
}

Result<std::optional<RebasedResponseCell>> rebase_response_cell(
    std::string_view document, std::string_view target_node_id,
    const std::set<std::string, std::less<>>& retained_node_ids, std::string_view response) {
  using Rebased = std::optional<RebasedResponseCell>;
  auto exchange = TAVRIN_TRY(first_exchange(document));
  auto nodes = markdown_ast::salient_response_block(exchange.content(document));
  const auto ids = node_ids(nodes);

  std::optional<std::size_t> anchor;
  for (std::size_t i = ids.size(); i > 0; --i) {
    if (ids[i - 1] == target_node_id) {
      anchor = i - 1;
      break;
    }
  }
  if (!anchor) return Rebased();

  element_exchange::FenceTracker tracker;
  std::optional<std::string> marker;
  std::vector<ExchangeNode> kept;
  bool pruned = false;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    auto split = element_exchange::split_boundary_marker_lines(nodes[i].lines, tracker);
    if (!split.markers.empty()) marker = std::move(split.markers.back());
    auto node = std::move(nodes[i]);
    node.lines = std::move(split.content);
    if (i > *anchor && node.kind == ExchangeNodeKind::Response) {
      // A retained response may carry the boundary marker in one version and
      // not in the other, so it counts as retained under either id; pruning
      // it on that difference alone would lose it.
      const bool retained = retained_node_ids.contains(ids[i]) ||
                            retained_node_ids.contains(markdown_ast::format_exchange_node_id(node));
      if (!retained) {
        pruned = true;
        continue;
      }
    }
    if (!node.lines.empty()) kept.push_back(std::move(node));
  }
  if (!pruned) return Rebased();

  auto pruned_document = element::replace_byte_range(exchange.open_end, exchange.close_start, document,
                                                     markdown_ast::join_exchange_node_lines(kept));
  auto placement = TAVRIN_TRY(place_exchange_response_cell(pruned_document, response));
  auto cell = TAVRIN_TRY(parse_response_cell(response));

  auto text = std::move(placement.text);
  if (marker) {
    auto placed_exchange = TAVRIN_TRY(first_exchange(text));
    std::string content(without_trailing_line_feeds(placed_exchange.content(text)));
    if (!content.empty()) content.push_back('\n');
    content += *marker;
    content.push_back('\n');
    text = element::replace_byte_range(placed_exchange.open_end, placed_exchange.close_start, text, content);
  }
  const bool changed = text != document;
  return Rebased(RebasedResponseCell{std::move(text), std::move(cell.text), changed});
}

}  // namespace tavrin::merge
