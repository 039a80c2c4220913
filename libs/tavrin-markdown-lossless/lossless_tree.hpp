#pragma once
// The lossless node tree of a Markdown document: an ordered tree whose leaf
// texts, concatenated in document order, give back the document byte for
// byte. It is cut along the document's components: each component becomes
// a container with its opening marker, body and closing marker as leaves,
// and the text between components becomes gap leaves.
//
// The tree lives in a lossless-tree CRDT replica (peer 1) whose leaves hold
// their text as text CRDTs, so a caller can edit a leaf as CRDT text (for
// example the body of the status component, with tree_crdt_edit_node_text)
// and render the result. Every node gets the replica's next id in creation
// order, so the same text always yields the same ids.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "quenlet/lossless_tree_crdt.hpp"
#include "tavrin-markdown-ast/component_overlay.hpp"

namespace tavrin::markdown_lossless {

using NodeId = quenlet::OpId;
using LosslessTree = quenlet::LosslessTreeCrdt;

// The peer of every built tree.
inline constexpr std::uint64_t kLosslessPeer = 1;
inline constexpr NodeId kLosslessRoot = quenlet::kTreeRootId;

// The `kind` byte of a leaf.
enum class LosslessLeafKind : std::uint8_t { Marker = 0, Whitespace = 1, Content = 2 };

// The kind of a leaf node; none for a container or a missing node.
std::optional<LosslessLeafKind> lossless_leaf_kind(const LosslessTree& tree, NodeId id);
// The name of a container node; none for a leaf or a missing node.
const std::string* lossless_container_name(const LosslessTree& tree, NodeId id);

// The text of a node: a leaf's text, or its children's texts in sibling
// order; the empty string for a missing node.
std::string render_lossless_subtree(const LosslessTree& tree, NodeId id);
std::string render_lossless_tree(const LosslessTree& tree);

LosslessTree build_lossless_tree(std::string_view text);
// Builds from an overlay the caller already has for this very text.
LosslessTree build_lossless_tree(std::string_view text,
                                 const std::vector<markdown_ast::OverlayComponent>& overlay);

// Adds the nodes of one gap under the root, after the top-level node `after`
// (none: as the first child); returns the top-level node it created.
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
