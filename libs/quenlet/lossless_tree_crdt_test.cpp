#include "quenlet/lossless_tree_crdt.hpp"

#include <gtest/gtest.h>

namespace quenlet {
namespace {

PositionKey key(std::initializer_list<uint8_t> digits) { return PositionKey(digits); }

OpId leaf(LosslessTreeCrdt& tree, OpId parent, std::optional<OpId> after, std::string text, uint8_t kind = 2) {
  return tree_crdt_insert_child_after(tree, parent, after, LeafText{std::move(text), kind}).value();
}

TEST(LosslessTreeCrdt, PositionKeysLieBetweenTheirNeighbours) {
  struct Case {
    std::optional<PositionKey> left, right;
    PositionKey expected;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, key({128})},
      {key({128}), std::nullopt, key({192})},
      {key({192}), std::nullopt, key({224})},
      {std::nullopt, key({128}), key({64})},
      {key({128}), key({129}), key({128, 128})},
      {key({255}), std::nullopt, key({255, 128})},
      {key({128, 255}), key({129}), key({128, 255, 128})},
      {key({128, 255, 255}), key({129}), key({128, 255, 255, 128})},
      {std::nullopt, key({0, 1}), key({0, 0, 128})},
      {key({5}), key({5}), key({5, 0, 0, 0, 0, 128})},  // no key between: stops past the bound
  };
  for (const auto& c : cases) {
    PositionKey got = tree_crdt_position_between(c.left, c.right);
    EXPECT_EQ(got, c.expected);
    if (c.left && (!c.right || *c.left < *c.right)) {
      EXPECT_LT(*c.left, got);
    }
    if (c.right && (!c.left || *c.left < *c.right)) {
      EXPECT_LT(got, *c.right);
    }
  }
}

TEST(LosslessTreeCrdt, InsertsAppendAndPrependAmongSiblings) {
  LosslessTreeCrdt tree(1);
  EXPECT_EQ(tree_crdt_render(tree), "");
  EXPECT_TRUE(tree_crdt_ordered_children(tree, kTreeRootId).empty());

  OpId a = leaf(tree, kTreeRootId, std::nullopt, "a");
  OpId b = leaf(tree, kTreeRootId, a, "b");
  OpId c = leaf(tree, kTreeRootId, b, "c");
  EXPECT_EQ(a, (OpId{1, 1}));
  EXPECT_EQ(b, (OpId{2, 1}));
  EXPECT_EQ(c, (OpId{3, 1}));
  EXPECT_EQ(tree.node(a)->position, key({128}));
  EXPECT_EQ(tree.node(b)->position, key({192}));
  EXPECT_EQ(tree.node(c)->position, key({224}));
  EXPECT_EQ(tree_crdt_render(tree), "abc");

  OpId first = leaf(tree, kTreeRootId, std::nullopt, "0");
  EXPECT_EQ(tree.node(first)->position, key({64}));
  // After a sibling that is not a live child here: appended.
  OpId box = tree_crdt_insert_child_after(tree, kTreeRootId, OpId{99, 9}, Container{"frontmatter"}).value();
  leaf(tree, box, std::nullopt, "-");
  EXPECT_EQ(tree_crdt_render(tree), "0abc-");
  EXPECT_EQ(tree_crdt_ordered_children(tree, kTreeRootId), (std::vector<OpId>{first, a, b, c, box}));

  uint64_t counter = tree.counter();
  EXPECT_EQ(tree_crdt_insert_child_after(tree, OpId{50, 50}, std::nullopt, Container{"x"}).error(),
            LosslessEditError::kNotFound);
  EXPECT_EQ(tree.counter(), counter);
}

TEST(LosslessTreeCrdt, EditsLeafPrefixes) {
  LosslessTreeCrdt tree(1);
  OpId hello = leaf(tree, kTreeRootId, std::nullopt, "hello");
  ASSERT_TRUE(tree_crdt_edit_node_text(tree, hello, 5, "bye"));
  EXPECT_EQ(tree_crdt_node_text(tree, hello).value(), "bye");
  ASSERT_TRUE(tree_crdt_edit_node_text(tree, hello, 0, "> "));
  EXPECT_EQ(tree_crdt_node_text(tree, hello).value(), "> bye");
  EXPECT_EQ(tree_crdt_edit_node_text(tree, hello, 6, "x").error(), LosslessEditError::kNonCharBoundary);

  OpId accent = leaf(tree, kTreeRootId, hello, "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(tree_crdt_edit_node_text(tree, accent, 1, "x").error(), LosslessEditError::kNonCharBoundary);
  ASSERT_TRUE(tree_crdt_edit_node_text(tree, accent, 3, "E"));
  EXPECT_EQ(tree_crdt_node_text(tree, accent).value(), "E\xC3\xA9");
  const TreeOp last = tree.log().back();

  OpId box = tree_crdt_insert_child_after(tree, kTreeRootId, std::nullopt, Container{"c"}).value();
  EXPECT_EQ(tree_crdt_edit_node_text(tree, box, 0, "x").error(), LosslessEditError::kNotLeaf);
  EXPECT_EQ(tree_crdt_node_text(tree, box).error(), LosslessEditError::kNotLeaf);
  EXPECT_EQ(tree_crdt_edit_node_text(tree, OpId{77, 7}, 0, "x").error(), LosslessEditError::kNotFound);

  // The logged edit carries exactly its text operations and stamps the leaf.
  ASSERT_TRUE(std::holds_alternative<EditText>(last.kind));
  const auto& edit = std::get<EditText>(last.kind);
  EXPECT_EQ(edit.node, accent);
  EXPECT_EQ(edit.text_ops.size(), 3u);  // two deletions and one insert
  EXPECT_EQ(tree.node(accent)->text_stamp, last.id);

  // Another replica given the log reaches the same render.
  LosslessTreeCrdt other(2);
  for (const auto& op : tree.log()) tree_crdt_apply_op(other, op);
  EXPECT_EQ(tree_crdt_render(other), tree_crdt_render(tree));
}

TEST(LosslessTreeCrdt, AppliesStructuralOperations) {
  LosslessTreeCrdt tree(1);
  OpId a = leaf(tree, kTreeRootId, std::nullopt, "abcdef", 1);
  OpId b = leaf(tree, kTreeRootId, a, "XY");
  OpId c = leaf(tree, kTreeRootId, b, "Z");

  // SetPosition: an older id changes nothing; a newer one moves the node.
  tree_crdt_apply_op(tree, TreeOp{OpId{1, 0}, SetPosition{c, key({1}), 5}});
  EXPECT_EQ(tree_crdt_render(tree), "abcdefXYZ");
  tree_crdt_apply_op(tree, TreeOp{OpId{10, 2}, SetPosition{c, key({1}), 5}});
  EXPECT_EQ(tree_crdt_render(tree), "ZabcdefXY");

  // SplitLeaf: the tail becomes a new sibling leaf of the same kind.
  OpId tail{11, 2};
  tree_crdt_apply_op(tree, TreeOp{OpId{11, 2}, SplitLeaf{a, tail, 2, key({129}), 2}});
  EXPECT_EQ(tree_crdt_node_text(tree, a).value(), "ab");
  EXPECT_EQ(tree_crdt_node_text(tree, tail).value(), "cdef");
  EXPECT_EQ(std::get<Leaf>(tree.node(tail)->content).kind, 1);
  EXPECT_EQ(tree_crdt_render(tree), "ZabcdefXY");
  OpId empty{12, 2};
  tree_crdt_apply_op(tree, TreeOp{OpId{12, 2}, SplitLeaf{tail, empty, 99, key({130}), 2}});
  EXPECT_EQ(tree_crdt_node_text(tree, tail).value(), "cdef");
  EXPECT_EQ(tree_crdt_node_text(tree, empty).value(), "");

  // MergeLeaves: the first takes both texts, the second is deleted.
  tree_crdt_apply_op(tree, TreeOp{OpId{13, 2}, MergeLeaves{a, tail}});
  EXPECT_EQ(tree_crdt_node_text(tree, a).value(), "abcdef");
  EXPECT_EQ(tree.node(tail)->deleted, (OpId{13, 2}));
  EXPECT_EQ(tree_crdt_render(tree), "ZabcdefXY");

  // DeleteNode twice keeps the smaller id; the subtree leaves the render.
  OpId box = tree_crdt_insert_child_after(tree, kTreeRootId, std::nullopt, Container{"c"}).value();
  leaf(tree, box, std::nullopt, "inner");
  EXPECT_EQ(tree_crdt_render(tree), "innerZabcdefXY");
  tree_crdt_apply_op(tree, TreeOp{OpId{30, 3}, DeleteNode{box}});
  tree_crdt_apply_op(tree, TreeOp{OpId{20, 4}, DeleteNode{box}});
  tree_crdt_apply_op(tree, TreeOp{OpId{40, 4}, DeleteNode{b}});
  EXPECT_EQ(tree.node(box)->deleted, (OpId{20, 4}));
  EXPECT_EQ(tree_crdt_render(tree), "Zabcdef");

  // Operations on missing nodes are dropped; an insert under a missing
  // parent shows once the parent arrives.
  tree_crdt_apply_op(tree, TreeOp{OpId{50, 5}, DeleteNode{OpId{99, 9}}});
  tree_crdt_apply_op(tree, TreeOp{OpId{51, 5}, InsertNode{OpId{51, 5}, OpId{52, 5}, key({128}), 5, LeafText{"!", 2}}});
  EXPECT_EQ(tree_crdt_render(tree), "Zabcdef");
  tree_crdt_apply_op(tree, TreeOp{OpId{52, 5}, InsertNode{OpId{52, 5}, kTreeRootId, key({250}), 5, Container{"late"}}});
  EXPECT_EQ(tree_crdt_render(tree), "Zabcdef!");
}

TEST(LosslessTreeCrdt, RecordsContiguousClock) {
  LosslessTreeCrdt tree(1);
  for (uint64_t counter : {1, 3, 2}) tree_crdt_record_op(tree, TreeOp{OpId{counter, 4}, DeleteNode{OpId{9, 9}}});
  EXPECT_EQ(tree.clock().at(4), (PeerClock{3, {}}));
  tree_crdt_record_op(tree, TreeOp{OpId{6, 4}, DeleteNode{OpId{9, 9}}});
  tree_crdt_record_op(tree, TreeOp{OpId{2, 4}, DeleteNode{OpId{9, 9}}});
  EXPECT_EQ(tree.clock().at(4), (PeerClock{3, {6}}));
  EXPECT_EQ(tree.log().size(), 5u);
}

}  // namespace
}  // namespace quenlet
