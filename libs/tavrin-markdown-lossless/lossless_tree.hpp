#pragma once
// The lossless node tree of a Markdown document: an ordered tree whose leaf
// texts, concatenated in document order, give back the document byte for
// byte. It is cut along the document's components: each component becomes
// a container with its opening marker, body and closing marker as leaves,
// and the text between components becomes gap leaves.
//
// The tree keeps the node ids, names, kinds and sibling order that its
// replicated form uses (ids (counter, peer 1) in creation order), but holds
// each leaf's text as a plain string: building, rendering, the block view
// and the round-trip audit need no per-character state.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tavrin-markdown-ast/component_overlay.hpp"

namespace tavrin::markdown_lossless {

struct NodeId {
  std::uint64_t counter = 0;
  std::uint64_t peer = 0;
  auto operator<=>(const NodeId&) const = default;
};

enum class LosslessLeafKind : std::uint8_t { Marker = 0, Whitespace = 1, Content = 2 };

struct ContainerContent {
  std::string name;
};
struct LeafContent {
  std::string text;
  LosslessLeafKind kind = LosslessLeafKind::Content;
};
using NodeContent = std::variant<ContainerContent, LeafContent>;

struct LosslessNode {
  NodeId id;
  std::optional<NodeId> parent;  // none for the root only
  NodeContent content;
  std::vector<NodeId> children;  // in sibling order

  bool is_leaf() const { return std::holds_alternative<LeafContent>(content); }
  const LeafContent* leaf() const { return std::get_if<LeafContent>(&content); }
  const ContainerContent* container() const { return std::get_if<ContainerContent>(&content); }
};

class LosslessTree {
 public:
  static constexpr NodeId kRoot{0, 0};
  static constexpr std::uint64_t kPeer = 1;

  LosslessTree();

  // Adds a node under `parent`, directly after the sibling `after` (none:
  // as the first child; a sibling that is not a child of `parent`: as the
  // last child). Returns the new node's id, or none when the parent does not
  // exist or is a leaf.
  std::optional<NodeId> insert_child_after(NodeId parent, std::optional<NodeId> after, NodeContent content);

  const LosslessNode* node(NodeId id) const;
  const std::vector<NodeId>& ordered_children(NodeId id) const;

  // The number of nodes other than the root.
  std::size_t live_node_count() const { return nodes_.size() - 1; }

 private:
  std::vector<LosslessNode> nodes_;  // index = counter; every id has peer 1 except the root
};

std::string render_lossless_subtree(const LosslessTree& tree, NodeId id);
std::string render_lossless_tree(const LosslessTree& tree);

LosslessTree build_lossless_tree(std::string_view text);
// Builds from an overlay the caller already has for this very text.
LosslessTree build_lossless_tree(std::string_view text,
                                 const std::vector<markdown_ast::OverlayComponent>& overlay);

NodeId append_gap_nodes(LosslessTree& tree, std::optional<NodeId> after, std::string_view gap,
                        bool begins_at_document_start);

struct RawBlock {
  std::string text;
  bool operator==(const RawBlock&) const = default;
};
struct ComponentBlock {
  std::string name;
  std::string open;
  std::string close;
  bool operator==(const ComponentBlock&) const = default;
};
using LosslessBlock = std::variant<RawBlock, ComponentBlock>;

struct LosslessBlockView {
  std::vector<LosslessBlock> blocks;
  std::vector<std::string> bodies;  // one per ComponentBlock, in order
};

// Nothing when a component container lacks its two marker leaves.
std::optional<LosslessBlockView> lossless_blocks(std::string_view text);

bool same_block_skeleton(const std::vector<LosslessBlock>& a, const std::vector<LosslessBlock>& b,
                         std::size_t n);

// "lossless_shadow source=<source> match=true src_len=<n> nodes=<n>", or the
// match=false form with first_diff and rendered_len.
std::string lossless_roundtrip_matches(std::string_view text, std::string_view source);

// The audit line for a source text and its rendering.
std::string lossless_shadow_line(std::string_view source, std::string_view text, std::string_view rendered,
                                 std::size_t nodes);

}  // namespace tavrin::markdown_lossless
