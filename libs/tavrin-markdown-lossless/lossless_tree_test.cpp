#include "tavrin-markdown-lossless/lossless_tree.hpp"

#include <gtest/gtest.h>

namespace tavrin::markdown_lossless {
namespace {

// "name{kind:'text' ...}" for containers and "kind:'text'" for leaves, where
// kind is M (marker), W (white space) or C (content); newlines shown as \n.
std::string shape(const LosslessTree& tree, NodeId id = LosslessTree::kRoot) {
  auto show = [](std::string s) {
    std::string out;
    for (char c : s) {
      if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else out += c;
    }
    return out;
  };
  std::string out;
  for (auto child : tree.ordered_children(id)) {
    const auto* n = tree.node(child);
    if (!out.empty()) out += ' ';
    if (const auto* l = n->leaf()) {
      out += "MWC"[static_cast<int>(l->kind)];
      out += ":'" + show(l->text) + "'";
    } else {
      out += n->container()->name + "{" + shape(tree, child) + "}";
    }
  }
  return out;
}

TEST(LosslessTree, Shapes) {
  struct Case {
    const char* name;
    std::string text;
    std::string shape;
    bool has_block_view;
  };
  const Case cases[] = {
      {"empty", "", "", true},
      {"frontmatter after blank lines", "\n---\ntitle: x\n---\nbody\n", "frontmatter{C:'\\n---\\ntitle: x\\n---\\nbody\\n'}", true},
      {"white space only", " \n\t\n", "W:' \\n\t\\n'", true},
      {"one body line", "<!-- agent:a -->\nbody\n<!-- /agent:a -->\n",
       "a{M:'<!-- agent:a -->\\n' C:'body\\n' M:'<!-- /agent:a -->\\n'}", true},
      {"empty component", "<!-- agent:a -->\n<!-- /agent:a -->\n", "a{M:'<!-- agent:a -->\\n' M:'<!-- /agent:a -->\\n'}",
       true},
      {"CRLF opening line", "<!-- agent:a -->\r\nx\r\n<!-- /agent:a -->\r\n",
       "a{M:'<!-- agent:a -->' C:'\\r\\nx\\r\\n' M:'<!-- /agent:a -->\\r\\n'}", true},
      {"indented opening marker", "  <!-- agent:a -->\nx\n<!-- /agent:a -->\n",
       "a{C:'  <!-- agent:a -->\\nx\\n<!-- /agent:a -->\\n'}", false},
      {"never closed", "<!-- agent:a -->\nx\n", "a{C:'<!-- agent:a -->\\n'} C:'x\\n'", false},
      {"gaps and a later ---", "intro\n<!-- agent:a -->\n<!-- /agent:a -->\n\n---\nx\n",
       "C:'intro\\n' a{M:'<!-- agent:a -->\\n' M:'<!-- /agent:a -->\\n'} C:'\\n---\\nx\\n'", true},
      {"white space between components", "<!-- agent:a -->\n<!-- /agent:a -->\n\n<!-- agent:b -->\n<!-- /agent:b -->",
       "a{M:'<!-- agent:a -->\\n' M:'<!-- /agent:a -->\\n'} W:'\\n' b{M:'<!-- agent:b -->\\n' M:'<!-- /agent:b -->'}",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tree = build_lossless_tree(c.text);
    EXPECT_EQ(shape(tree), c.shape);
    EXPECT_EQ(render_lossless_tree(tree), c.text);
    EXPECT_EQ(lossless_blocks(c.text).has_value(), c.has_block_view);
  }
}

TEST(LosslessTree, IdsFollowCreationOrder) {
  auto tree = build_lossless_tree("x\n<!-- agent:a -->\nb\n<!-- /agent:a -->\n");
  const auto& top = tree.ordered_children(LosslessTree::kRoot);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0], (NodeId{1, 1}));
  EXPECT_EQ(top[1], (NodeId{2, 1}));
  EXPECT_EQ(tree.ordered_children(top[1]), (std::vector<NodeId>{{3, 1}, {4, 1}, {5, 1}}));
  EXPECT_EQ(tree.live_node_count(), 5u);
  EXPECT_EQ(render_lossless_subtree(tree, top[1]), "<!-- agent:a -->\nb\n<!-- /agent:a -->\n");
  EXPECT_EQ(render_lossless_subtree(tree, NodeId{9, 1}), "");

  // Inserting after a sibling that is not a child of the parent appends.
  LosslessTree t;
  auto a = t.insert_child_after(LosslessTree::kRoot, std::nullopt, LeafContent{"a", LosslessLeafKind::Content});
  auto b = t.insert_child_after(LosslessTree::kRoot, NodeId{7, 1}, LeafContent{"b", LosslessLeafKind::Content});
  auto c = t.insert_child_after(LosslessTree::kRoot, std::nullopt, LeafContent{"c", LosslessLeafKind::Content});
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(render_lossless_tree(t), "cab");
  EXPECT_FALSE(t.insert_child_after(*a, std::nullopt, ContainerContent{"x"}));  // leaves hold no children
  EXPECT_FALSE(t.insert_child_after(NodeId{42, 1}, std::nullopt, ContainerContent{"x"}));
}

TEST(LosslessTree, BlockViewAndSkeleton) {
  const std::string text =
      "---\ntitle: t\n---\n<!-- agent:status -->\nok\n<!-- /agent:status -->\n\n"
      "<!-- agent:backlog -->\n<!-- /agent:backlog -->\ntail\n";
  auto view = lossless_blocks(text);
  ASSERT_TRUE(view);
  ASSERT_EQ(view->blocks.size(), 5u);
  EXPECT_EQ(std::get<RawBlock>(view->blocks[0]).text, "---\ntitle: t\n---\n");
  EXPECT_EQ(std::get<ComponentBlock>(view->blocks[1]),
            (ComponentBlock{"status", "<!-- agent:status -->\n", "<!-- /agent:status -->\n"}));
  EXPECT_EQ(std::get<RawBlock>(view->blocks[2]).text, "\n");
  EXPECT_EQ(std::get<RawBlock>(view->blocks[4]).text, "tail\n");
  EXPECT_EQ(view->bodies, (std::vector<std::string>{"ok\n", ""}));

  auto other = lossless_blocks(
      "---\ntitle: t\n---\n<!-- agent:status -->\nchanged\n<!-- /agent:status -->\n\nsomething else\n");
  ASSERT_TRUE(other);
  EXPECT_TRUE(same_block_skeleton(view->blocks, other->blocks, 2));
  EXPECT_FALSE(same_block_skeleton(view->blocks, other->blocks, 3));
  EXPECT_FALSE(same_block_skeleton(view->blocks, other->blocks, 9));
  std::vector<LosslessBlock> raw{RawBlock{"x"}}, comp{ComponentBlock{"x", "", ""}};
  EXPECT_FALSE(same_block_skeleton(raw, comp, 1));
  EXPECT_TRUE(same_block_skeleton(raw, comp, 0));
}

TEST(LosslessTree, ShadowAudit) {
  EXPECT_EQ(lossless_roundtrip_matches("", "preflight_initial"),
            "lossless_shadow source=preflight_initial match=true src_len=0 nodes=0");
  EXPECT_EQ(lossless_roundtrip_matches("<!-- agent:a -->\nx\n<!-- /agent:a -->\n", "session_check_guard_sweep"),
            "lossless_shadow source=session_check_guard_sweep match=true src_len=37 nodes=4");
  EXPECT_EQ(lossless_shadow_line("s", "abcdef", "abc", 2),
            "lossless_shadow source=s match=false first_diff=3 src_len=6 rendered_len=3 nodes=2");
  EXPECT_EQ(lossless_shadow_line("s", "abc", "axc", 1),
            "lossless_shadow source=s match=false first_diff=1 src_len=3 rendered_len=3 nodes=1");
}

}  // namespace
}  // namespace tavrin::markdown_lossless
