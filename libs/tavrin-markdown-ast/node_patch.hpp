#pragma once
// Node keys and node patches: the items of a component are addressed by a
// node key ("component:position:item-key:occurrence") and edited by patches
// that apply to a document text all or nothing.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-markdown-ast/component_overlay.hpp"

namespace tavrin::markdown_ast {

enum class NodeOp : std::uint8_t { Insert = 0, Remove = 1, Replace = 2, Move = 3, Strike = 4, Unstrike = 5 };

// "insert", "remove", "replace", "move", "strike", "unstrike".
std::string_view node_op_name(NodeOp op);

struct KeyedNode {
  std::string component;
  std::string node_key;
  std::string key;
  std::string text;
  std::string raw;
  std::size_t start = 0;
  std::size_t end = 0;
  OverlayNodeKind kind;
  bool struck = false;
  bool pin_marker = false;
  bool soft_pin_marker = false;
  bool fenced = false;
  std::size_t index = 0;

  bool operator==(const KeyedNode&) const = default;
};

struct NodePatch {
  std::string component;
  std::string node_key;
  std::vector<std::string> order;
  std::optional<std::string> content;
  std::optional<std::string> expected_content;
  std::optional<std::string> before;
  std::optional<std::string> after;
  NodeOp op = NodeOp::Insert;
};

struct NodeMutationError {
  enum class Kind { ComponentNotFound, NodeNotFound, DuplicateNodeKey, BaselineMismatch, Invalid, MalformedSource };
  Kind kind = Kind::Invalid;
  std::string component;
  std::string node;     // node key, where the variant carries one
  std::string message;  // Invalid only

  static NodeMutationError component_not_found(std::string component);
  static NodeMutationError node_not_found(std::string component, std::string node);
  static NodeMutationError duplicate_node_key(std::string component, std::string node);
  static NodeMutationError baseline_mismatch(std::string component, std::string node);
  static NodeMutationError invalid(std::string message);
  static NodeMutationError malformed_source(std::string component, std::string node);

  // The display text, e.g. "node `backlog:2:zz:0` was not found in component `backlog`".
  std::string display() const;
  Error to_error() const { return Error(display()); }
  bool operator==(const NodeMutationError&) const = default;
};

template <class T>
using NodeResult = std::expected<T, NodeMutationError>;

struct FoundComponent {
  std::size_t position = 0;
  OverlayComponent component;
};

std::optional<FoundComponent> find_overlay_component(std::string_view text, std::string_view name);

std::vector<KeyedNode> key_component_nodes(std::string_view name, std::size_t position,
                                           const std::vector<OverlayNode>& nodes);

NodeResult<std::vector<KeyedNode>> overlay_component_or_error(std::string_view text,
                                                               std::string_view name);

NodeResult<std::string> strike_node_to_done_fence(std::string_view text, std::string_view component,
                                                  const std::vector<std::string>& node_keys);

NodeResult<std::string> apply_node_patches(std::string_view text, const std::vector<NodePatch>& patches);

}  // namespace tavrin::markdown_ast
