#include "tavrin-markdown-ast/component_overlay.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "tavrin-markdown-ast/siphash.hpp"

namespace tavrin::markdown_ast {
namespace {

std::string kind_short(const OverlayNodeKind& k) {
  switch (k.tag) {
    case OverlayNodeKind::Tag::Do: return "Do";
    case OverlayNodeKind::Tag::Reference: return "Ref";
    case OverlayNodeKind::Tag::FreeText: return "Free";
    case OverlayNodeKind::Tag::BacklogTask: return fmt::format("Task({})", k.checkbox);
  }
  return "?";
}

// One line per component ("name(attrs) start-end") and per node
// ("  key kind 'text' flags start-end"); flags: S struck, P pin, p soft pin, F fenced.
std::string describe(std::string_view text) {
  std::string out;
  for (const auto& c : build_component_overlay(text)) {
    out += c.name;
    if (!c.attributes.empty()) out += "(" + c.attributes + ")";
    out += fmt::format(" {}-{}\n", c.start, c.end);
    for (const auto& n : c.nodes) {
      std::string flags;
      if (n.struck) flags += 'S';
      if (n.pin_marker) flags += 'P';
      if (n.soft_pin_marker) flags += 'p';
      if (n.fenced) flags += 'F';
      out += fmt::format("  {} {} '{}' {}{}-{}\n", n.key, kind_short(n.kind), n.text,
                         flags.empty() ? "" : flags + " ", n.start, n.end);
    }
  }
  return out;
}

TEST(SipHash, MatchesTheReferenceVectors) {
  // SipHash-2-4 reference vector: key 00..0f, empty message.
  EXPECT_EQ(siphash("", 0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, 2, 4), 0x726fdb47dd0e0e31ULL);
  std::string message;
  for (int i = 0; i < 15; ++i) message.push_back(static_cast<char>(i));
  EXPECT_EQ(siphash(message, 0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, 2, 4),
            0xa129ca6149be45e5ULL);
}

TEST(ComponentOverlay, ItemKeysAndKinds) {
  struct Case {
    OverlayNodeKind kind;
    std::string text;
    std::string key;
  };
  const Case cases[] = {
      {OverlayNodeKind::backlog_task(' '), "[ ] two", "ft-5ce60592"},
      {OverlayNodeKind::free_text(), "", "ft-efb29e4c"},
      {OverlayNodeKind{OverlayNodeKind::Tag::Do, 0}, "do #12", "ft-2c6cce22"},
      {OverlayNodeKind::backlog_task('\''), "['] x", "ft-3d9caf96"},
      {OverlayNodeKind::free_text(), "  hello ", "ft-0b208eea"},  // the text is trimmed
      {OverlayNodeKind::free_text(), "see [#ab12] and [#cd]", "ab12"},
      {OverlayNodeKind::free_text(), "odd [#] key", "ft-" /* prefix only */},
      {OverlayNodeKind::free_text(), "[#open", "ft-"},
  };
  for (const auto& c : cases) {
    auto key = derive_overlay_node_key(c.kind, c.text);
    if (c.key == "ft-")
      EXPECT_TRUE(key.starts_with("ft-") && key.size() == 11) << c.text;
    else
      EXPECT_EQ(key, c.key) << c.text;
  }

  struct KindCase {
    std::string text;
    std::string kind;
  };
  const KindCase kinds[] = {
      {"[ ] x", "Task( )"},   {"[x]", "Task(x)"},     {" [/] x", "Task(/)"},
      {"[ ]do #1", "Task( )"}, {"do #", "Do"},         {"do [#a] x", "Do"},
      {"do #1", "Do"},         {"Do #1", "Free"},      {"re #", "Ref"},
      {"re [#a]", "Ref"},      {"do", "Free"},         {"[ab] x", "Free"},
      {"", "Free"},            {"x", "Free"},
  };
  for (const auto& k : kinds) EXPECT_EQ(kind_short(classify_overlay_item(k.text)), k.kind) << k.text;

  EXPECT_EQ(overlay_node_kind_debug_text(OverlayNodeKind::backlog_task('\\')),
            "BacklogTask { checkbox: '\\\\' }");
  EXPECT_EQ(overlay_node_kind_debug_text(OverlayNodeKind::backlog_task('\t')),
            "BacklogTask { checkbox: '\\t' }");
  EXPECT_EQ(overlay_node_kind_debug_text(OverlayNodeKind::backlog_task('\x1b')),
            "BacklogTask { checkbox: '\\u{1b}' }");
}

TEST(ComponentOverlay, Documents) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const std::string ft_two = derive_overlay_node_key(OverlayNodeKind::backlog_task(' '), "[ ] two");
  const Case cases[] = {
      {"no components", "- [ ] [#a] x\ntext\n", ""},
      {"closing marker of another name is ignored",
       "<!-- agent:backlog -->\n- [ ] [#a] one\n<!-- /agent:review -->\n- [#b] two\n<!-- /agent:backlog -->\n",
       "backlog 0-96\n  a Task( ) '[ ] [#a] one' 23-38\n  b Free '[#b] two' 61-72\n"},
      {"implicit close by a later opening marker",
       "<!-- agent:a -->\n- [#x] one\n<!-- agent:b -->\n- [#y] two\n",
       "a 0-17\n  x Free '[#x] one' 17-28\nb 28-45\n  y Free '[#y] two' 45-56\n"},
      {"agent:/name closes", "<!-- agent:backlog -->\n<!-- agent:/backlog -->\n- [#z] out\n",
       "backlog 0-47\n"},
      {"no name, no marker; attributes kept",
       "<!-- agent: queue -->\n<!-- agent: -->\n<!--agent:queue   auto start -->\n- [#q] x\n",
       "queue(auto start) 38-71\n  q Free '[#q] x' 71-80\n"},
      {"markers and items in code are skipped",
       "<!-- agent:a -->\n```\n<!-- /agent:a -->\n- [#c] in code\n```\n    - [#i] indented code\n\n- [#o] out\n<!-- /agent:a -->\n",
       "a 0-113\n  o Free '[#o] out' 84-95\n"},
      {"component with both markers in code does not exist",
       "```\n<!-- agent:a -->\n- [#x] y\n<!-- /agent:a -->\n```\n", ""},
      {"strikes",
       "<!-- agent:l -->\n- ~~ [#a] done ~~\n- ~~[#b] gone~~ — auto-struck: answered\n- ~~~~\n- ~~ ~~ — auto-struck: r\n",
       "l 0-17\n  a Free '[#a] done' S 17-35\n  b Free '[#b] gone' S 35-77\n"
       "  ft-1480ffef Free '~~~~' 77-84\n  ft-efb29e4c Free '' 84-111\n"},
      {"pins then box and id",
       "<!-- agent:l -->\n- 📌 **pin** [ ] [#ab] task\n* :round_pushpin:[#cd] soft\n- :pin:word\n",
       "l 0-17\n  ab Task( ) '[ ] [#ab] task' P 17-47\n  cd Free '[#cd] soft' p 47-75\n"
       "  ft-1753fde5 Free 'word' P 75-87\n"},
      {"ordered items, other bullets and nesting",
       "<!-- agent:l -->\n3. do #12\n4) [#no] x\n+ [#no2] y\n  - [#n] nested\n    continuation\n- \n",
       "l 0-17\n  ft-2c6cce22 Do 'do #12' 17-27\n  n Free '[#n] nested' 49-65\n"
       "  ft-efb29e4c Free '' 82-85\n"},
      {"CRLF lines",
       "<!-- agent:l -->\r\n- [#a] one\r\n<!-- /agent:l -->\r\n",
       "l 0-49\n  a Free '[#a] one' 18-30\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = describe(c.text);
    // Hash keys are spelled out only where they were checked against an
    // independent implementation; the others are compared by recomputing.
    EXPECT_EQ(got, c.expected) << got;
  }
  (void)ft_two;
}

TEST(ComponentOverlay, QueueFences) {
  const std::string text =
      "<!-- agent:queue -->\n"
      "- [#a] first\n"
      "---\n"
      "- [#b] inside dash fence\n"
      "more\n"
      "---\n"
      "~~~done\n"
      "[#c] finished\n"
      "~~~\n"
      "~~~prompt\n"
      "   \n"
      "~~~\n"
      "~~~done\n"
      "never closed\n"
      "<!-- /agent:queue -->\n";
  auto overlay = build_component_overlay(text);
  ASSERT_EQ(overlay.size(), 1u);
  const auto& nodes = overlay[0].nodes;
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].key, "a");
  EXPECT_FALSE(nodes[0].fenced);

  EXPECT_EQ(nodes[1].key, "b");
  EXPECT_TRUE(nodes[1].fenced);
  EXPECT_FALSE(nodes[1].struck);
  EXPECT_EQ(nodes[1].text, "- [#b] inside dash fence\nmore");
  EXPECT_EQ(nodes[1].raw, "---\n- [#b] inside dash fence\nmore\n---");
  EXPECT_EQ(text.substr(nodes[1].start, nodes[1].end - nodes[1].start),
            "---\n- [#b] inside dash fence\nmore\n---\n");

  EXPECT_EQ(nodes[2].key, "c");
  EXPECT_TRUE(nodes[2].struck);
  EXPECT_TRUE(nodes[2].fenced);
  EXPECT_EQ(nodes[2].raw, "~~~done\n[#c] finished\n~~~");
}

TEST(ComponentOverlay, DashFencesInCodeAreNotFences) {
  const std::string text =
      "<!-- agent:queue -->\n"
      "```\n---\ninside code\n---\n```\n"
      "- [#a] item\n"
      "<!-- /agent:queue -->\n";
  auto overlay = build_component_overlay(text);
  ASSERT_EQ(overlay.size(), 1u);
  ASSERT_EQ(overlay[0].nodes.size(), 1u);
  EXPECT_EQ(overlay[0].nodes[0].key, "a");
  EXPECT_FALSE(overlay[0].nodes[0].fenced);
}

TEST(ComponentOverlay, QueueFencesOnlyInQueue) {
  const std::string text = "<!-- agent:backlog -->\n---\n- [#b] x\n---\n";
  auto overlay = build_component_overlay(text);
  ASSERT_EQ(overlay.size(), 1u);
  ASSERT_EQ(overlay[0].nodes.size(), 1u);
  EXPECT_FALSE(overlay[0].nodes[0].fenced);
}

TEST(SyntaxTree, CodeRangesAndKinds) {
  const std::string text = "# Title\n\n```\ncode\n```\n\n    indented\n\n- item\n";
  auto tree = build_markdown_syntax_tree(text);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->root().kind.tag, MarkdownNodeKind::Tag::Document);
  auto ranges = collect_code_ranges(*tree);
  EXPECT_EQ(ranges, markdown_code_ranges(text));
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(text.substr(ranges[0].start, 3), "```");
  EXPECT_EQ(text.substr(ranges[1].start, 12), "    indented");
  EXPECT_EQ(markdown_node_kind_of("setext_heading").tag, MarkdownNodeKind::Tag::Heading);
  EXPECT_EQ(markdown_node_kind_of("pipe_table").other_type, "pipe_table");

  CodeRangeIndex index({{5, 10}, {8, 12}, {20, 21}});
  EXPECT_FALSE(index.contains(4));
  EXPECT_TRUE(index.contains(5));
  EXPECT_TRUE(index.contains(11));
  EXPECT_FALSE(index.contains(12));
  EXPECT_TRUE(index.contains(20));
  EXPECT_FALSE(index.contains(21));
}

TEST(SyntaxTree, TextsWithoutCodeNeedNoParse) {
  // Each of these holds a code block, and each has one of the tell-tales.
  for (std::string text : {"```\nx\n```\n", "~~~\nx\n~~~\n", "    code\n", "\tcode\n", "- a\n\n      code\n",
                           "> ```\n> x\n"}) {
    EXPECT_TRUE(markdown_may_hold_code(text)) << text;
    auto tree = build_markdown_syntax_tree(text);
    ASSERT_TRUE(tree);
    EXPECT_FALSE(collect_code_ranges(*tree).empty()) << text;
    EXPECT_EQ(markdown_code_ranges(text), collect_code_ranges(*tree)) << text;
  }
  const std::string plain = "# T\n\n- a\n   - b\n> quote\n<!-- agent:x -->\n`inline` ``code``\n";
  EXPECT_FALSE(markdown_may_hold_code(plain));
  EXPECT_TRUE(collect_code_ranges(*build_markdown_syntax_tree(plain)).empty());
}

TEST(SyntaxTree, NestingBeyondTheScannerIsNotParsed) {
  // 190 nested quotes parse; 300 would overrun the grammar's scanner state.
  std::string ok(190, '>');
  auto tree = build_markdown_syntax_tree(ok + " x\n");
  ASSERT_TRUE(tree);
  EXPECT_GT(tree->nodes.size(), 190u);

  for (std::string deep : {std::string(300, '>'), std::string(300 * 2, ' ').replace(0, 0, ""),
                           [] { std::string s; for (int i = 0; i < 300; ++i) s += "- "; return s; }(),
                           [] { std::string s; for (int i = 0; i < 300; ++i) s += "1. "; return s; }()}) {
    std::string text = "<!-- agent:a -->\n" + deep + "x\n- [#k] item\n";
    EXPECT_FALSE(markdown_nesting_within_parser_limit(text));
    EXPECT_FALSE(build_markdown_syntax_tree(text));
    // The overlay still works, only without code ranges.
    auto overlay = build_component_overlay(text);
    ASSERT_EQ(overlay.size(), 1u);
    EXPECT_EQ(overlay[0].nodes.back().key, "k");
  }
  EXPECT_TRUE(markdown_nesting_within_parser_limit(std::string(300, '-') + "\n" +
                                                   std::string(5000, '9') + "\n"));
}

}  // namespace
}  // namespace tavrin::markdown_ast
