#pragma once
// LosslessTreeCrdt: an ordered tree of named containers and text leaves.
// Node ids are OpIds; siblings are ordered by fractional position keys (then
// by the peer that made the key); deleting a node only marks it. Each leaf
// holds its text in a TextCrdt. Every change is a TreeOp integrated by
// tree_crdt_apply_op; the local edits build the operation, apply it and
// record it in the replica's log and clock.
//
// The live children of every node are kept in a sorted index, so listing
// them and inserting among them do not scan the whole tree.

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "quenlet/text_crdt.hpp"

namespace quenlet {

// A string of base-256 digits, compared as a byte string (a prefix first).
using PositionKey = std::vector<uint8_t>;

struct Container {
  std::string name;
  friend bool operator==(const Container&, const Container&) = default;
};
struct Leaf {
  TextCrdt text;
  uint8_t kind = 0;  // chosen by the caller, kept by every operation
};
// A leaf as it travels in an operation: plain text.
struct LeafText {
  std::string text;
  uint8_t kind = 0;
  friend bool operator==(const LeafText&, const LeafText&) = default;
};

using NodeContent = std::variant<Container, Leaf>;
using NodeContentInit = std::variant<Container, LeafText>;

struct TreeNode {
  std::optional<OpId> parent;   // none only for the root
  std::optional<OpId> deleted;  // none: live
  PositionKey position;
  uint64_t position_peer = 0;
  NodeContent content;
  OpId position_stamp;
  OpId text_stamp;
};

struct InsertNode {
  OpId node;
  OpId parent;
  PositionKey position;
  uint64_t position_peer = 0;
  NodeContentInit content;
  friend bool operator==(const InsertNode&, const InsertNode&) = default;
};
struct DeleteNode {
  OpId node;
  friend bool operator==(const DeleteNode&, const DeleteNode&) = default;
};
struct SetPosition {
  OpId node;
  PositionKey position;
  uint64_t position_peer = 0;
  friend bool operator==(const SetPosition&, const SetPosition&) = default;
};
struct EditText {
  OpId node;
  std::vector<TextOp> text_ops;
  OpId previous_stamp;
  friend bool operator==(const EditText&, const EditText&) = default;
};
struct SplitLeaf {
  OpId node;
  OpId new_node;
  uint64_t offset = 0;  // in characters
  PositionKey position;
  uint64_t position_peer = 0;
  friend bool operator==(const SplitLeaf&, const SplitLeaf&) = default;
};
struct MergeLeaves {
  OpId first;
  OpId second;
  friend bool operator==(const MergeLeaves&, const MergeLeaves&) = default;
};

struct TreeOp {
  OpId id;
  std::variant<InsertNode, DeleteNode, SetPosition, EditText, SplitLeaf, MergeLeaves> kind;
  friend bool operator==(const TreeOp&, const TreeOp&) = default;
};

struct PeerClock {
  uint64_t contiguous = 0;     // every counter 1..contiguous recorded
  std::set<uint64_t> pending;  // recorded above a gap
  friend bool operator==(const PeerClock&, const PeerClock&) = default;
};

enum class LosslessEditError { kNotFound, kNotLeaf, kNonCharBoundary, kNotAdjacent };

inline constexpr OpId kTreeRootId{0, 0};

// A key strictly between `left` and `right` (none: below / above everything).
PositionKey tree_crdt_position_between(const std::optional<PositionKey>& left,
                                       const std::optional<PositionKey>& right);

class LosslessTreeCrdt {
 public:
  explicit LosslessTreeCrdt(uint64_t peer = 0);

  uint64_t peer() const { return peer_; }
  uint64_t counter() const { return counter_; }
  const TreeNode* node(OpId id) const;
  const std::unordered_map<OpId, TreeNode, OpIdHash>& nodes() const { return nodes_; }
  const std::map<uint64_t, PeerClock>& clock() const { return clock_; }
  const std::vector<TreeOp>& log() const { return log_; }
  size_t live_node_count() const;

 private:
  friend std::expected<OpId, LosslessEditError> tree_crdt_insert_child_after(LosslessTreeCrdt& tree, OpId parent,
                                                                             std::optional<OpId> sibling,
                                                                             const NodeContentInit& content);
  friend std::expected<void, LosslessEditError> tree_crdt_edit_node_text(LosslessTreeCrdt& tree, OpId node,
                                                                         size_t prefix_len,
                                                                         std::string_view replacement);
  friend std::vector<OpId> tree_crdt_ordered_children(const LosslessTreeCrdt& tree, OpId node);
  friend void tree_crdt_apply_op(LosslessTreeCrdt& tree, const TreeOp& op);
  friend void tree_crdt_record_op(LosslessTreeCrdt& tree, const TreeOp& op);

  struct ChildKey {
    PositionKey position;
    uint64_t position_peer = 0;
    OpId id;
    friend auto operator<=>(const ChildKey&, const ChildKey&) = default;
  };

  void link(OpId id, const TreeNode& node);
  void unlink(OpId id, const TreeNode& node);
  void mark_deleted(OpId id, OpId by);

  uint64_t peer_ = 0;
  uint64_t counter_ = 0;
  std::unordered_map<OpId, TreeNode, OpIdHash> nodes_;
  std::map<uint64_t, PeerClock> clock_;
  std::vector<TreeOp> log_;
  // Live children of each parent id in sibling order (ties by id).
  std::unordered_map<OpId, std::set<ChildKey>, OpIdHash> children_;
};

// Inserts a node under `parent`, right after `sibling` (first when none; last
// when the sibling is not a live child of the parent). Returns its id.
std::expected<OpId, LosslessEditError> tree_crdt_insert_child_after(LosslessTreeCrdt& tree, OpId parent,
                                                                   std::optional<OpId> sibling,
                                                                   const NodeContentInit& content);
// Replaces the first `prefix_len` bytes of a leaf's text by `replacement`.
std::expected<void, LosslessEditError> tree_crdt_edit_node_text(LosslessTreeCrdt& tree, OpId node, size_t prefix_len,
                                                               std::string_view replacement);
std::expected<std::string, LosslessEditError> tree_crdt_node_text(const LosslessTreeCrdt& tree, OpId node);
std::vector<OpId> tree_crdt_ordered_children(const LosslessTreeCrdt& tree, OpId node);
std::string tree_crdt_render(const LosslessTreeCrdt& tree);
void tree_crdt_apply_op(LosslessTreeCrdt& tree, const TreeOp& op);
void tree_crdt_record_op(LosslessTreeCrdt& tree, const TreeOp& op);

}  // namespace quenlet
