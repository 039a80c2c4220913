#include "tavrin-markdown-ast/node_patch.hpp"

#include <gtest/gtest.h>

namespace tavrin::markdown_ast {
namespace {

const std::string kDoc =
    "# Session\n"
    "<!-- agent:intro -->\n<!-- /agent:intro -->\n"
    "<!-- agent:notes -->\n<!-- /agent:notes -->\n"
    "<!-- agent:backlog -->\n"
    "- [ ] [#ab12] one\n"
    "- [ ] two\n"
    "- [ ] [#ab12] three\n"
    "<!-- /agent:backlog -->\n";

// Replaces the backlog body of kDoc.
std::string backlog(std::string_view body) {
  return "# Session\n<!-- agent:intro -->\n<!-- /agent:intro -->\n<!-- agent:notes -->\n"
         "<!-- /agent:notes -->\n<!-- agent:backlog -->\n" +
         std::string(body) + "<!-- /agent:backlog -->\n";
}

NodePatch patch(NodeOp op, std::string component, std::string key) {
  NodePatch p;
  p.op = op;
  p.component = std::move(component);
  p.node_key = std::move(key);
  return p;
}

NodePatch with_content(NodePatch p, std::string content) {
  p.content = std::move(content);
  return p;
}

TEST(NodeKeys, KeysCountOccurrencesPerItemKey) {
  auto nodes = overlay_component_or_error(kDoc, "backlog");
  ASSERT_TRUE(nodes);
  ASSERT_EQ(nodes->size(), 3u);
  EXPECT_EQ((*nodes)[0].node_key, "backlog:2:ab12:0");
  EXPECT_EQ((*nodes)[1].node_key, "backlog:2:ft-5ce60592:0");
  EXPECT_EQ((*nodes)[2].node_key, "backlog:2:ab12:1");
  EXPECT_EQ((*nodes)[2].index, 2u);
  EXPECT_EQ((*nodes)[2].component, "backlog");

  auto missing = overlay_component_or_error(kDoc, "queue");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().display(), "component `queue` was not found");

  // Two components of one name: the first is addressed.
  auto found = find_overlay_component("<!-- agent:review -->\n- [#a] x\n<!-- agent:review -->\n- [#b] y\n", "review");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->position, 0u);
  ASSERT_EQ(found->component.nodes.size(), 1u);
  EXPECT_EQ(found->component.nodes[0].key, "a");
}

TEST(NodePatches, Operations) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<NodePatch> patches;
    std::string expected;  // the new text, or the error's display text after "error: "
  };
  auto after = [](NodePatch p, std::string a) { p.after = std::move(a); return p; };
  auto before = [](NodePatch p, std::string b) { p.before = std::move(b); return p; };
  auto baseline = [](NodePatch p, std::string b) { p.expected_content = std::move(b); return p; };
  auto order = [](NodePatch p, std::vector<std::string> o) { p.order = std::move(o); return p; };
  const std::string empty_queue = "<!-- agent:queue -->\n<!-- /agent:queue -->\n";
  const std::string three = "<!-- agent:queue -->\n- [#a] a\n\n- [#b] b\ntext between\n- [#c] c\n<!-- /agent:queue -->\n";
  const Case cases[] = {
      {"empty batch", kDoc, {}, kDoc},
      {"insert into an empty component", empty_queue,
       {with_content(patch(NodeOp::Insert, "queue", "queue:0:n:0"), "- [#n] new\n\n\n")},
       "<!-- agent:queue -->\n- [#n] new\n<!-- /agent:queue -->\n"},
      {"insert after a node", kDoc,
       {after(with_content(patch(NodeOp::Insert, "backlog", "backlog:2:n:0"), "- [#n] new"), "backlog:2:ft-5ce60592:0")},
       backlog("- [ ] [#ab12] one\n- [ ] two\n- [#n] new\n- [ ] [#ab12] three\n")},
      {"insert with an unknown after and a before", kDoc,
       {before(after(with_content(patch(NodeOp::Insert, "backlog", "backlog:2:n:0"), "- [#n] new"), "nope"),
               "backlog:2:ab12:0")},
       backlog("- [#n] new\n- [ ] [#ab12] one\n- [ ] two\n- [ ] [#ab12] three\n")},
      {"insert without anchors goes last", kDoc,
       {with_content(patch(NodeOp::Insert, "backlog", "backlog:2:n:0"), "- [#n] new\r\n")},
       backlog("- [ ] [#ab12] one\n- [ ] two\n- [ ] [#ab12] three\n- [#n] new\r\n")},
      {"insert of an existing key changes nothing", kDoc,
       {with_content(patch(NodeOp::Insert, "backlog", "backlog:2:ab12:1"), "- [#x] x")}, kDoc},
      {"insert without content", kDoc, {patch(NodeOp::Insert, "backlog", "k")},
       "error: node patch requires content"},
      {"insert into a missing component", kDoc, {with_content(patch(NodeOp::Insert, "queue", "k"), "x")},
       "error: component `queue` was not found"},
      {"insert after a last line without a line feed", "<!-- agent:q -->\n- [#a] a",
       {with_content(patch(NodeOp::Insert, "q", "q:0:b:0"), "- [#b] b")}, "<!-- agent:q -->\n- [#a] a\n- [#b] b\n"},
      {"remove", kDoc, {patch(NodeOp::Remove, "backlog", "backlog:2:ab12:0")},
       backlog("- [ ] two\n- [ ] [#ab12] three\n")},
      {"remove of an absent key changes nothing", kDoc, {patch(NodeOp::Remove, "backlog", "backlog:2:zz:0")}, kDoc},
      {"replace", kDoc, {with_content(patch(NodeOp::Replace, "backlog", "backlog:2:ab12:1"), "- [x] [#ab12] three")},
       backlog("- [ ] [#ab12] one\n- [ ] two\n- [x] [#ab12] three\n")},
      {"replace of an absent key", kDoc, {with_content(patch(NodeOp::Replace, "backlog", "backlog:2:zz:0"), "x")},
       "error: node `backlog:2:zz:0` was not found in component `backlog`"},
      {"replace without content", kDoc, {patch(NodeOp::Replace, "backlog", "backlog:2:ab12:0")},
       "error: node patch requires content"},
      {"baseline mismatch undoes the whole batch", kDoc,
       {patch(NodeOp::Remove, "backlog", "backlog:2:ab12:0"),
        baseline(with_content(patch(NodeOp::Replace, "backlog", "backlog:2:ab12:0"), "x"), "- [ ] two!\n")},
       "error: node `backlog:2:ab12:0` in component `backlog` no longer matches the patch baseline"},
      {"baseline match", kDoc,
       {baseline(patch(NodeOp::Remove, "backlog", "backlog:2:ft-5ce60592:0"), "- [ ] two\n")},
       backlog("- [ ] [#ab12] one\n- [ ] [#ab12] three\n")},
      {"reorder keeps the text between items in place", three,
       {order(patch(NodeOp::Move, "queue", ""), {"queue:0:c:0", "queue:0:a:0", "queue:0:b:0"})},
       "<!-- agent:queue -->\n- [#c] c\n\n- [#a] a\ntext between\n- [#b] b\n<!-- /agent:queue -->\n"},
      {"reorder with a missing line feed at the end", "<!-- agent:q -->\n- [#a] a\n- [#b] b",
       {order(patch(NodeOp::Move, "q", ""), {"q:0:b:0", "q:0:a:0"})}, "<!-- agent:q -->\n- [#b] b\n- [#a] a"},
      {"reorder with too few keys", three, {order(patch(NodeOp::Move, "queue", ""), {"queue:0:c:0", "queue:0:a:0"})},
       "error: node order for component `queue` has 2 keys for 3 nodes"},
      {"reorder naming a key twice", three,
       {order(patch(NodeOp::Move, "queue", ""), {"queue:0:c:0", "queue:0:x:0", "queue:0:c:0"})},
       "error: duplicate node key `queue:0:c:0` in component `queue`"},
      {"reorder naming an unknown key", three,
       {order(patch(NodeOp::Move, "queue", ""), {"queue:0:c:0", "queue:0:x:0", "queue:0:a:0"})},
       "error: node `queue:0:x:0` was not found in component `queue`"},
      {"reorder of an empty component", empty_queue, {order(patch(NodeOp::Move, "queue", ""), {"x"})}, empty_queue},
      {"single move after the last node", kDoc,
       {after(patch(NodeOp::Move, "backlog", "backlog:2:ft-5ce60592:0"), "backlog:2:ab12:1")},
       backlog("- [ ] [#ab12] one\n- [ ] [#ab12] three\n- [ ] two\n")},
      {"single move of an unknown node", kDoc, {patch(NodeOp::Move, "backlog", "backlog:2:q:0")},
       "error: node `backlog:2:q:0` was not found in component `backlog`"},
      {"strike", "<!-- agent:b -->\n- [ ] fix the parser\n",
       {patch(NodeOp::Strike, "b", "b:0:" + derive_overlay_node_key(OverlayNodeKind::backlog_task(' '), "[ ] fix the parser") + ":0")},
       "<!-- agent:b -->\n- ~~[ ] fix the parser~~\n"},
      {"strike an item that repeats its bullet", "<!-- agent:b -->\n- - [#a] x\n", {patch(NodeOp::Strike, "b", "b:0:a:0")},
       "<!-- agent:b -->\n- ~~- [#a] x~~\n"},
      {"strike of a struck item changes nothing", "<!-- agent:b -->\n- ~~[#a] x~~\n", {patch(NodeOp::Strike, "b", "b:0:a:0")},
       "<!-- agent:b -->\n- ~~[#a] x~~\n"},
      {"unstrike drops the auto-struck reason", "<!-- agent:b -->\n- ~~[#a] fix~~ — auto-struck: answered\n",
       {patch(NodeOp::Unstrike, "b", "b:0:a:0")}, "<!-- agent:b -->\n- [#a] fix\n"},
      {"unstrike keeps inner tildes", "<!-- agent:b -->\n-   ~~[#a] a~~ b~~  \n", {patch(NodeOp::Unstrike, "b", "b:0:a:0")},
       "<!-- agent:b -->\n-   [#a] a~~ b  \n"},
      {"unstrike of an item that is not struck", "<!-- agent:b -->\n- ~~~~\n",
       {patch(NodeOp::Unstrike, "b", "b:0:" + derive_overlay_node_key(OverlayNodeKind::free_text(), "~~~~") + ":0")},
       "<!-- agent:b -->\n- ~~~~\n"},
      {"strike a prompt block of the queue",
       "<!-- agent:queue -->\n~~~prompt\n[#p] do it\n~~~\n<!-- /agent:queue -->\n", {patch(NodeOp::Strike, "queue", "queue:0:p:0")},
       "<!-- agent:queue -->\n~~~done\n[#p] do it\n~~~\n<!-- /agent:queue -->\n"},
      {"unstrike a done block of the queue",
       "<!-- agent:queue -->\n~~~done\n[#p] do it\n~~~\n<!-- /agent:queue -->\n", {patch(NodeOp::Unstrike, "queue", "queue:0:p:0")},
       "<!-- agent:queue -->\n---\n[#p] do it\n---\n<!-- /agent:queue -->\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = apply_node_patches(c.text, c.patches);
    std::string got = result ? *result : "error: " + result.error().display();
    EXPECT_EQ(got, c.expected);
  }
}

TEST(NodePatches, StrikeSeveralAndErrors) {
  const std::string queue =
      "<!-- agent:queue -->\n- [#a] first\n---\n[#b] block\n---\n- [#c] third\n<!-- /agent:queue -->\n";
  auto both = strike_node_to_done_fence(queue, "queue", {"queue:0:c:0", "queue:0:b:0"});
  ASSERT_TRUE(both);
  EXPECT_EQ(*both,
            "<!-- agent:queue -->\n- [#a] first\n~~~done\n[#b] block\n~~~\n- ~~[#c] third~~\n<!-- /agent:queue -->\n");

  auto twice = strike_node_to_done_fence(queue, "queue", {"queue:0:zz:0", "queue:0:zz:0"});
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error().display(), "duplicate node key `queue:0:zz:0` in component `queue`");
  auto unknown = strike_node_to_done_fence(queue, "queue", {"queue:0:zz:0"});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().kind, NodeMutationError::Kind::NodeNotFound);
  EXPECT_EQ(strike_node_to_done_fence(queue, "nope", {}).error().display(), "component `nope` was not found");
  EXPECT_EQ(NodeMutationError::malformed_source("q", "q:0:a:0").display(),
            "node `q:0:a:0` in component `q` has malformed source");
  EXPECT_EQ(node_op_name(NodeOp::Unstrike), "unstrike");
  EXPECT_EQ(static_cast<int>(NodeOp::Move), 3);
}

}  // namespace
}  // namespace tavrin::markdown_ast
