#include "quenlet/thread_safe_source_tree.hpp"

#include <gtest/gtest.h>

namespace quenlet {
namespace {

struct TreeFixture : testing::Test {
  ThreadSafeContext ctx;
  std::shared_ptr<SourceTree> root = SourceTree::create(ctx, "", "");
  std::uint64_t membership() { return ctx.get(root->children_family().membership_cell()); }
  std::uint64_t order() { return ctx.get(root->children_family().order_cell()); }
};

TEST_F(TreeFixture, EnsureChildKeepsTheFirstNodeAndValue) {
  auto a = root->ensure_child(ctx, "a", "x");
  auto again = root->ensure_child(ctx, "a", "y");
  EXPECT_EQ(a, again);
  EXPECT_EQ(ctx.get(a->value_cell()), "x");
  EXPECT_EQ(membership(), 1u);
  EXPECT_EQ(order(), 1u);
  EXPECT_EQ(root->child("a"), a);
  EXPECT_EQ(root->child("b"), nullptr);
}

TEST_F(TreeFixture, ChildOrderMovesAndRemovals) {
  for (const char* k : {"a", "b", "c"}) root->ensure_child(ctx, k, "");
  EXPECT_EQ(root->child_keys(ctx), (std::vector<std::string>{"a", "b", "c"}));
  root->move_child(ctx, "c", 0);
  EXPECT_EQ(root->child_keys(ctx), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(order(), 4u);
  EXPECT_EQ(membership(), 3u);
  root->move_child(ctx, "c", 10);
  EXPECT_EQ(root->child_keys(ctx), (std::vector<std::string>{"a", "b", "c"}));

  const NodeId free_before = ctx.free_ids().size();
  root->remove_child(ctx, "b");
  EXPECT_EQ(root->child("b"), nullptr);
  EXPECT_EQ(root->child_keys(ctx), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(membership(), 4u);
  EXPECT_EQ(order(), 6u);
  EXPECT_EQ(ctx.free_ids().size(), free_before + 1);
  root->remove_child(ctx, "b");
  EXPECT_EQ(membership(), 4u);
}

TEST_F(TreeFixture, FoldRecomputesOnlyThePathToTheRoot) {
  auto a = root->ensure_child(ctx, "a", "[#1] one\n[#2] two\nplain");
  auto b = root->ensure_child(ctx, "b", "[#3] three\n~~[#4] done~~");
  std::vector<std::string> computed;
  auto counting = std::make_shared<const FoldCombine>([&](const std::string& value, const std::vector<std::uint64_t>& c) {
    computed.push_back(value.substr(0, 4));
    return count_open_reference_lines(value, c);
  });
  FoldSlots fold = fold_slots(root, ctx, counting);
  EXPECT_EQ(ctx.get_slot(fold.root), 3u);
  EXPECT_EQ(ctx.get_slot(fold.slots.at("a")), 2u);

  computed.clear();
  ctx.set(a->value_cell(), std::string("[#1] only"));
  EXPECT_EQ(ctx.get_slot(fold.root), 2u);
  EXPECT_EQ(computed, (std::vector<std::string>{"[#1]", ""}));  // a, then the root

  int root_readers = 0;
  auto reader = ctx.new_slot<std::uint64_t>([&](const ThreadSafeContext& c) {
    ++root_readers;
    return c.get_slot(fold.root);
  });
  EXPECT_EQ(ctx.get_slot(reader), 2u);
  computed.clear();
  root->move_child(ctx, "b", 0);
  EXPECT_EQ(ctx.get_slot(reader), 2u);
  EXPECT_EQ(computed, std::vector<std::string>{""});  // the root only
  EXPECT_EQ(root_readers, 1);                          // equal result: its readers stay

  root->ensure_child(ctx, "late", "[#9] late");  // not captured by this fold
  EXPECT_EQ(ctx.get_slot(fold.root), 2u);
  root->remove_child(ctx, "a");
  EXPECT_EQ(ctx.get_slot(fold.root), 1u);
  EXPECT_EQ(ctx.get_slot(fold_slots(root, ctx, counting).root), 2u);
}

TEST_F(TreeFixture, FoldMapKeepsTheLastNodeOfASharedKeyInPostOrder) {
  auto x = root->ensure_child(ctx, "x", "");
  auto y = root->ensure_child(ctx, "y", "");
  x->ensure_child(ctx, "dup", "[#1]");
  y->ensure_child(ctx, "dup", "[#1]\n[#2]");
  FoldSlots fold = fold_slots(root, ctx, std::make_shared<const FoldCombine>(count_open_reference_lines));
  EXPECT_EQ(ctx.get_slot(fold.slots.at("dup")), 2u);
  EXPECT_EQ(ctx.get_slot(fold.root), 3u);
}

TEST(CountOpenReferenceLines, CountsMarkedLinesThatAreNotStruckThrough) {
  EXPECT_EQ(count_open_reference_lines("", {}), 0u);
  EXPECT_EQ(count_open_reference_lines("[#1]\n~~[#2]~~\n[# x\nnone", {4, 1}), 7u);
}

}  // namespace
}  // namespace quenlet
