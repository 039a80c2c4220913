#pragma once
// Response cells: an agent's answer as one or more response nodes that must
// stand exactly once at the end of the document's exchange, and the rebase
// of a retained write's responses onto a newer text of the document.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-markdown-ast/exchange_tree.hpp"

namespace tavrin::merge {

struct ResponseCell {
  std::vector<markdown_ast::ExchangeNode> nodes;  // response nodes only, at least one
  std::string text;                               // without outer blank lines, one final line feed
};

struct ResponseCellSignature {
  // The node id of a single-node cell, else "response-cell:" and the node
  // ids joined by "+".
  std::string id;
  std::vector<std::string> node_ids;
  // Normalised response lines, for duplicate checks.
  std::set<std::string> lines;
};

struct ResponseCellPlacement {
  std::string text;
  std::string response_id;
  bool changed = false;
};

struct RebasedResponseCell {
  std::string document;
  std::string cell;
  bool changed = false;
};

Result<ResponseCell> parse_response_cell(std::string_view response);

// True when parse_response_cell accepts the text.
bool is_valid_response_cell(std::string_view response);

ResponseCellSignature response_cell_signature(const std::vector<markdown_ast::ExchangeNode>& nodes);

// Drops live response blocks from the first exchange and appends the
// response's nodes unless they already stand there (in full, or partly at
// the exchange's end, in which case only the rest is appended).
Result<ResponseCellPlacement> place_exchange_response_cell(std::string_view document, std::string_view response);

// Prunes the responses after the anchor node (the last node whose id is
// `target_node_id`) that are not retained, appends the response cell and
// puts the surviving boundary marker back at the end of the exchange. None
// when the anchor is missing or nothing had to be pruned.
Result<std::optional<RebasedResponseCell>> rebase_response_cell(std::string_view document,
                                                                std::string_view target_node_id,
                                                                const std::set<std::string, std::less<>>& retained_node_ids,
                                                                std::string_view response);

}  // namespace tavrin::merge
