#include "tavrin-markdown-ast/node_events.hpp"

#include <gtest/gtest.h>

namespace tavrin::markdown_ast {
namespace {

std::string doc(std::string_view body, std::string_view before = "") {
  return std::string(before) + "<!-- agent:backlog -->\n" + std::string(body) + "<!-- /agent:backlog -->\n";
}

// "op key [before_index>after_index] (prev|next)" per event.
std::string describe(const std::vector<NodeEvent>& events) {
  std::string out;
  for (const auto& e : events) {
    if (!out.empty()) out += "; ";
    out += std::string(node_op_name(e.op)) + " " + e.node_key;
    if (e.before_index || e.after_index)
      out += " " + (e.before_index ? std::to_string(*e.before_index) : std::string("-")) + ">" +
             (e.after_index ? std::to_string(*e.after_index) : std::string("-"));
    if (e.previous_node_key || e.next_node_key)
      out += " (" + e.previous_node_key.value_or("") + "|" + e.next_node_key.value_or("") + ")";
  }
  return out;
}

TEST(NodeEvents, Cases) {
  const std::string ab = doc("- [#a] one\n- [#b] two\n");
  struct Case {
    const char* name;
    std::string old_text, new_text, expected;
  };
  const std::string t1 = derive_overlay_node_key(OverlayNodeKind::backlog_task(' '), "[ ] tick");
  const std::string t2 = derive_overlay_node_key(OverlayNodeKind::backlog_task('x'), "[x] tick");
  const Case cases[] = {
      {"equal texts", ab, ab, ""},
      {"changes outside components", "x\n" + ab, "y\n" + ab, ""},
      {"append", ab, doc("- [#a] one\n- [#b] two\n- [#c] three\n"),
       "insert backlog:0:c:0 ->2 (backlog:0:b:0|)"},
      {"insert into an empty document has no neighbours", "", ab,
       "insert backlog:0:a:0 ->0; insert backlog:0:b:0 ->1"},
      {"ticking a box without id", doc("- [ ] tick\n"), doc("- [x] tick\n"),
       "remove backlog:0:" + t1 + ":0 0>-; insert backlog:0:" + t2 + ":0 ->0"},
      {"strike, unstrike, replace", doc("- [#a] one\n- ~~[#b] two~~\n- ~~[#c] x~~\n"),
       doc("- ~~[#a] one~~\n- [#b] two\n- ~~[#c] y~~\n"),
       "strike backlog:0:a:0 0>0; unstrike backlog:0:b:0 1>1; replace backlog:0:c:0 2>2"},
      {"indentation or bullet change is a replace", ab, doc("  - [#a] one\n* [#b] two\n"),
       "replace backlog:0:a:0 0>0; replace backlog:0:b:0 1>1"},
      {"swap", ab, doc("- [#b] two\n- [#a] one\n"),
       "move backlog:0:b:0 1>0 (|backlog:0:a:0); move backlog:0:a:0 0>1 (backlog:0:b:0|)"},
      {"remove in the middle gives no move", doc("- [#a] 1\n- [#b] 2\n- [#c] 3\n"), doc("- [#a] 1\n- [#c] 3\n"),
       "remove backlog:0:b:0 1>-"},
      {"moves judged by position", doc("- [#a] 1\n- [#b] 2\n- [#c] 3\n"), doc("- [#c] 3\n- [#a] 1\n- [#b] 2\n"),
       "move backlog:0:c:0 2>0 (|backlog:0:a:0); move backlog:0:a:0 0>1 (backlog:0:c:0|backlog:0:b:0); "
       "move backlog:0:b:0 1>2 (backlog:0:a:0|)"},
      {"a new component before the list renumbers it", ab, doc("- [#a] one\n- [#b] two\n", "<!-- agent:x -->\n"),
       "remove backlog:0:a:0 0>-; remove backlog:0:b:0 1>-; insert backlog:1:a:0 ->0; insert backlog:1:b:0 ->1"},
      {"occurrences renumber", doc("- [#a] first\n- [#a] second\n"), doc("- [#a] second\n"),
       "remove backlog:0:a:1 1>-; replace backlog:0:a:0 0>0"},
      {"insert between kept nodes", ab, doc("- [#a] one\n- [#n] new\n- [#b] two\n"),
       "insert backlog:0:n:0 ->1 (backlog:0:a:0|backlog:0:b:0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(markdown_event_tree(c.old_text, c.new_text)), c.expected);
  }
}

TEST(NodeEvents, FieldsPerOperation) {
  auto events = markdown_event_tree(doc("- [#a] one\n- [#b] two\n"), doc("- [#a] uno\n- [#c] three\n"));
  ASSERT_EQ(events.size(), 3u);
  const auto& removed = events[0];
  EXPECT_EQ(removed.op, NodeOp::Remove);
  EXPECT_EQ(removed.before, "- [#b] two\n");
  EXPECT_FALSE(removed.after);
  EXPECT_EQ(removed.item_id, "b");
  EXPECT_EQ(removed.component, "backlog");
  const auto& inserted = events[1];
  EXPECT_EQ(inserted.op, NodeOp::Insert);
  EXPECT_EQ(inserted.after, "- [#c] three\n");
  EXPECT_FALSE(inserted.before);
  EXPECT_EQ(inserted.previous_node_key, "backlog:0:a:0");
  const auto& replaced = events[2];
  EXPECT_EQ(replaced.before, "- [#a] one\n");
  EXPECT_EQ(replaced.after, "- [#a] uno\n");
}

}  // namespace
}  // namespace tavrin::markdown_ast
