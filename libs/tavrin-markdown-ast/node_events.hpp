#pragma once
// Node events between two versions of a document: what happened to the
// component items (insert, remove, replace, strike, unstrike, move), matched
// across the versions by node key.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-markdown-ast/node_patch.hpp"

namespace tavrin::markdown_ast {

struct NodeEvent {
  std::string component;
  std::string node_key;
  NodeOp op = NodeOp::Insert;
  std::string item_id;
  std::optional<std::size_t> before_index;
  std::optional<std::size_t> after_index;
  std::optional<std::string> before;
  std::optional<std::string> after;
  std::optional<std::string> previous_node_key;
  std::optional<std::string> next_node_key;

  bool operator==(const NodeEvent&) const = default;
};

// The keyed nodes of every component of a document, in document order.
std::vector<KeyedNode> document_keyed_nodes(std::string_view text);

// Removals, then insertions, then changes, then moves. Never fails.
std::vector<NodeEvent> markdown_event_tree(std::string_view old_text, std::string_view new_text);

}  // namespace tavrin::markdown_ast
