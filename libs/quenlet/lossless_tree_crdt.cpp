#include "quenlet/lossless_tree_crdt.hpp"

#include <algorithm>

namespace quenlet {

PositionKey tree_crdt_position_between(const std::optional<PositionKey>& left,
                                       const std::optional<PositionKey>& right) {
  PositionKey out;
  // The key after the digits of `rest` with nothing to the right: the first
  // digit below 255 moves halfway up; 255s are kept; at the end, 128.
  auto append_after = [&](const uint8_t* rest, size_t n) {
    for (size_t k = 0; k < n; ++k) {
      unsigned a = rest[k];
      if (a + 1 < 256) {
        out.push_back(static_cast<uint8_t>((a + 256) / 2));
        return;
      }
      out.push_back(static_cast<uint8_t>(a));
    }
    out.push_back(128);
  };
  size_t bound = (left ? left->size() + 2 : 2) + (right ? right->size() : 0);
  for (size_t i = 0;; ++i) {
    if (i > bound) {
      out.push_back(128);
      return out;
    }
    unsigned a = left && i < left->size() ? (*left)[i] : 0;
    unsigned b = !right ? 256 : (i < right->size() ? (*right)[i] : 0);
    if (a + 1 < b) {
      out.push_back(static_cast<uint8_t>((a + b) / 2));
      return out;
    }
    out.push_back(static_cast<uint8_t>(a));
    if (a < b) {
      if (left && i + 1 < left->size()) {
        append_after(left->data() + i + 1, left->size() - i - 1);
      } else {
        append_after(nullptr, 0);
      }
      return out;
    }
  }
}

LosslessTreeCrdt::LosslessTreeCrdt(uint64_t peer) : peer_(peer) {
  TreeNode root;
  root.content = Container{"root"};
  nodes_.emplace(kTreeRootId, std::move(root));
}

const TreeNode* LosslessTreeCrdt::node(OpId id) const {
  auto it = nodes_.find(id);
  return it == nodes_.end() ? nullptr : &it->second;
}

size_t LosslessTreeCrdt::live_node_count() const {
  size_t n = 0;
  for (const auto& [id, node] : nodes_)
    if (!node.deleted) ++n;
  return n;
}

void LosslessTreeCrdt::link(OpId id, const TreeNode& node) {
  if (node.parent && !node.deleted) children_[*node.parent].insert(ChildKey{node.position, node.position_peer, id});
}

void LosslessTreeCrdt::unlink(OpId id, const TreeNode& node) {
  if (!node.parent || node.deleted) return;
  auto it = children_.find(*node.parent);
  if (it != children_.end()) it->second.erase(ChildKey{node.position, node.position_peer, id});
}

void LosslessTreeCrdt::mark_deleted(OpId id, OpId by) {
  TreeNode& node = nodes_.at(id);
  if (node.deleted) {
    node.deleted = std::min(*node.deleted, by);
    return;
  }
  unlink(id, node);
  node.deleted = by;
}

std::vector<OpId> tree_crdt_ordered_children(const LosslessTreeCrdt& tree, OpId node) {
  std::vector<OpId> out;
  auto it = tree.children_.find(node);
  if (it == tree.children_.end()) return out;
  out.reserve(it->second.size());
  for (const auto& key : it->second) out.push_back(key.id);
  return out;
}

std::expected<OpId, LosslessEditError> tree_crdt_insert_child_after(LosslessTreeCrdt& tree, OpId parent,
                                                                   std::optional<OpId> sibling,
                                                                   const NodeContentInit& content) {
  if (!tree.node(parent)) return std::unexpected(LosslessEditError::kNotFound);
  std::optional<PositionKey> left;
  std::optional<PositionKey> right;
  auto it = tree.children_.find(parent);
  if (it != tree.children_.end() && !it->second.empty()) {
    const auto& siblings = it->second;
    if (!sibling) {
      right = siblings.begin()->position;
    } else {
      const TreeNode* s = tree.node(*sibling);
      auto at = siblings.end();
      if (s && !s->deleted && s->parent == parent) at = siblings.find({s->position, s->position_peer, *sibling});
      if (at == siblings.end()) {
        left = std::prev(siblings.end())->position;
      } else {
        left = at->position;
        if (auto next = std::next(at); next != siblings.end()) right = next->position;
      }
    }
  }
  PositionKey position = tree_crdt_position_between(left, right);
  ++tree.counter_;
  OpId id{tree.counter_, tree.peer_};
  TreeOp op{id, InsertNode{id, parent, std::move(position), tree.peer_, content}};
  tree_crdt_apply_op(tree, op);
  tree_crdt_record_op(tree, op);
  return id;
}

std::expected<std::string, LosslessEditError> tree_crdt_node_text(const LosslessTreeCrdt& tree, OpId node) {
  const TreeNode* n = tree.node(node);
  if (!n) return std::unexpected(LosslessEditError::kNotFound);
  const Leaf* leaf = std::get_if<Leaf>(&n->content);
  if (!leaf) return std::unexpected(LosslessEditError::kNotLeaf);
  return text_crdt_to_string(leaf->text);
}

std::expected<void, LosslessEditError> tree_crdt_edit_node_text(LosslessTreeCrdt& tree, OpId node, size_t prefix_len,
                                                               std::string_view replacement) {
  auto text = tree_crdt_node_text(tree, node);
  if (!text) return std::unexpected(text.error());
  if (prefix_len > text->size() ||
      (prefix_len < text->size() && (static_cast<unsigned char>((*text)[prefix_len]) & 0xC0) == 0x80))
    return std::unexpected(LosslessEditError::kNonCharBoundary);
  size_t chars = 0;
  for (size_t i = 0; i < prefix_len; ++i)
    if ((static_cast<unsigned char>((*text)[i]) & 0xC0) != 0x80) ++chars;

  TreeNode& n = tree.nodes_.at(node);
  TextCrdt& leaf_text = std::get<Leaf>(n.content).text;
  leaf_text.set_peer(tree.peer_);
  VersionVector before = text_crdt_version_vector(leaf_text);
  text_crdt_delete_range(leaf_text, 0, chars);
  text_crdt_insert_at(leaf_text, 0, replacement);
  std::vector<TextOp> text_ops = text_crdt_ops_since(leaf_text, before);

  ++tree.counter_;
  TreeOp op{OpId{tree.counter_, tree.peer_}, EditText{node, std::move(text_ops), n.text_stamp}};
  tree_crdt_apply_op(tree, op);
  tree_crdt_record_op(tree, op);
  return {};
}

void tree_crdt_apply_op(LosslessTreeCrdt& tree, const TreeOp& op) {
  auto& nodes = tree.nodes_;
  std::visit(
      [&](const auto& kind) {
        using K = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<K, InsertNode>) {
          if (nodes.contains(kind.node)) return;
          TreeNode node;
          node.parent = kind.parent;
          node.position = kind.position;
          node.position_peer = kind.position_peer;
          node.position_stamp = op.id;
          node.text_stamp = op.id;
          if (const auto* c = std::get_if<Container>(&kind.content)) {
            node.content = *c;
          } else {
            const auto& leaf = std::get<LeafText>(kind.content);
            node.content = Leaf{text_crdt_from_text(kind.node.peer, leaf.text), leaf.kind};
          }
          auto [it, inserted] = nodes.emplace(kind.node, std::move(node));
          tree.link(kind.node, it->second);
        } else if constexpr (std::is_same_v<K, DeleteNode>) {
          if (nodes.contains(kind.node)) tree.mark_deleted(kind.node, op.id);
        } else if constexpr (std::is_same_v<K, SetPosition>) {
          auto it = nodes.find(kind.node);
          if (it == nodes.end() || !(it->second.position_stamp < op.id)) return;
          tree.unlink(kind.node, it->second);
          it->second.position = kind.position;
          it->second.position_peer = kind.position_peer;
          it->second.position_stamp = op.id;
          tree.link(kind.node, it->second);
        } else if constexpr (std::is_same_v<K, EditText>) {
          auto it = nodes.find(kind.node);
          if (it == nodes.end()) return;
          if (auto* leaf = std::get_if<Leaf>(&it->second.content)) {
            text_crdt_apply_ops(leaf->text, kind.text_ops);
            it->second.text_stamp = op.id;
          }
        } else if constexpr (std::is_same_v<K, SplitLeaf>) {
          auto it = nodes.find(kind.node);
          if (it == nodes.end()) return;
          auto* leaf = std::get_if<Leaf>(&it->second.content);
          if (!leaf) return;
          std::u32string chars = decode_utf8(text_crdt_to_string(leaf->text));
          size_t k = static_cast<size_t>(std::min<uint64_t>(kind.offset, chars.size()));
          std::string head, tail;
          for (size_t i = 0; i < chars.size(); ++i) append_utf8(i < k ? head : tail, chars[i]);
          leaf->text = text_crdt_from_text(kind.node.peer, head);
          it->second.text_stamp = op.id;
          if (nodes.contains(kind.new_node)) return;
          TreeNode fresh;
          fresh.parent = it->second.parent;
          fresh.position = kind.position;
          fresh.position_peer = kind.position_peer;
          fresh.position_stamp = op.id;
          fresh.text_stamp = op.id;
          fresh.content = Leaf{text_crdt_from_text(kind.new_node.peer, tail), leaf->kind};
          auto [added, inserted] = nodes.emplace(kind.new_node, std::move(fresh));
          tree.link(kind.new_node, added->second);
        } else if constexpr (std::is_same_v<K, MergeLeaves>) {
          auto first = nodes.find(kind.first);
          auto second = nodes.find(kind.second);
          if (first == nodes.end() || second == nodes.end()) return;
          auto* a = std::get_if<Leaf>(&first->second.content);
          auto* b = std::get_if<Leaf>(&second->second.content);
          if (!a || !b) return;
          std::string joined = text_crdt_to_string(a->text) + text_crdt_to_string(b->text);
          a->text = text_crdt_from_text(kind.first.peer, joined);
          first->second.text_stamp = op.id;
          tree.mark_deleted(kind.second, op.id);
        }
      },
      op.kind);
}

void tree_crdt_record_op(LosslessTreeCrdt& tree, const TreeOp& op) {
  PeerClock& clock = tree.clock_[op.id.peer];
  if (op.id.counter > clock.contiguous) {
    clock.pending.insert(op.id.counter);
    while (!clock.pending.empty() && *clock.pending.begin() == clock.contiguous + 1) {
      clock.pending.erase(clock.pending.begin());
      ++clock.contiguous;
    }
  }
  tree.log_.push_back(op);
}

std::string tree_crdt_render(const LosslessTreeCrdt& tree) {
  std::string out;
  // Depth first with an explicit stack: documents may nest deeply.
  std::vector<OpId> stack{kTreeRootId};
  while (!stack.empty()) {
    OpId id = stack.back();
    stack.pop_back();
    const TreeNode* node = tree.node(id);
    if (!node) continue;
    if (const auto* leaf = std::get_if<Leaf>(&node->content)) {
      out += text_crdt_to_string(leaf->text);
      continue;
    }
    auto children = tree_crdt_ordered_children(tree, id);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return out;
}

}  // namespace quenlet
