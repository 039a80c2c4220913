#include "tavrin-markdown-lossless/lossless_tree.hpp"

#include <gtest/gtest.h>

namespace tavrin::markdown_lossless {
namespace {

// "name{kind:'text' ...}" for containers and "kind:'text'" for leaves, where
// kind is M (marker), W (white space) or C (content); newlines shown as \n.
std::string shape(const LosslessTree& tree, NodeId id = kLosslessRoot) {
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
  for (auto child : quenlet::tree_crdt_ordered_children(tree, id)) {
    if (!out.empty()) out += ' ';
    if (auto kind = lossless_leaf_kind(tree, child)) {
      out += "MWC"[static_cast<int>(*kind)];
      out += ":'" + show(quenlet::tree_crdt_node_text(tree, child).value()) + "'";
    } else {
      out += *lossless_container_name(tree, child) + "{" + shape(tree, child) + "}";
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
  EXPECT_EQ(tree.peer(), 1u);
  auto top = quenlet::tree_crdt_ordered_children(tree, kLosslessRoot);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0], (NodeId{1, 1}));
  EXPECT_EQ(top[1], (NodeId{2, 1}));
  EXPECT_EQ(quenlet::tree_crdt_ordered_children(tree, top[1]), (std::vector<NodeId>{{3, 1}, {4, 1}, {5, 1}}));
  EXPECT_EQ(tree.live_node_count(), 6u);  // the root included
  EXPECT_EQ(render_lossless_subtree(tree, top[1]), "<!-- agent:a -->\nb\n<!-- /agent:a -->\n");
  EXPECT_EQ(render_lossless_subtree(tree, NodeId{9, 1}), "");
  // Each leaf's text is a text CRDT of the leaf's own peer, one element per
  // character.
  const auto& body = std::get<quenlet::Leaf>(tree.node(NodeId{4, 1})->content).text;
  EXPECT_EQ(body.element_count(), 2u);
  EXPECT_EQ(body.element(quenlet::OpId{1, 1})->ch, U'b');
}

TEST(LosslessTree, StatusBodyEditsAsCrdtText) {
  // The status update's check: edit the body leaf of the status component
  // in the tree and compare the rendering with the plain text edit.
  const std::string before =
      "---\ntitle: t\n---\n<!-- agent:status -->\nState: idle\n<!-- /agent:status -->\n\ntail \u00e9\n";
  auto tree = build_lossless_tree(before);
  std::optional<NodeId> status;
  for (auto id : quenlet::tree_crdt_ordered_children(tree, kLosslessRoot)) {
    const auto* name = lossless_container_name(tree, id);
    if (name && *name == "status") status = id;
  }
  ASSERT_TRUE(status);
  auto children = quenlet::tree_crdt_ordered_children(tree, *status);
  ASSERT_EQ(children.size(), 3u);
  ASSERT_EQ(lossless_leaf_kind(tree, children[1]), LosslessLeafKind::Content);
  auto old_body = quenlet::tree_crdt_node_text(tree, children[1]).value();
  ASSERT_TRUE(quenlet::tree_crdt_edit_node_text(tree, children[1], old_body.size(), "State: working \u00b7 cycle 3\n"));

  std::string expected = before;
  expected.replace(expected.find("State: idle\n"), old_body.size(), "State: working \u00b7 cycle 3\n");
  EXPECT_EQ(render_lossless_tree(tree), expected);
  EXPECT_EQ(tree.log().size(), 8u);  // seven inserts and the edit
  EXPECT_EQ(tree.node(children[1])->text_stamp, tree.log().back().id);
  // A container holds no text to edit.
  EXPECT_EQ(quenlet::tree_crdt_edit_node_text(tree, *status, 0, "x").error(), quenlet::LosslessEditError::kNotLeaf);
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
