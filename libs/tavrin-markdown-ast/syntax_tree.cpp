#include "tavrin-markdown-ast/syntax_tree.hpp"

#include <tree_sitter/api.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

extern "C" const TSLanguage* tree_sitter_markdown(void);

namespace tavrin::markdown_ast {

namespace {

struct ParserDeleter {
  void operator()(TSParser* p) const { ts_parser_delete(p); }
};
struct TreeDeleter {
  void operator()(TSTree* t) const { ts_tree_delete(t); }
};
using TreePtr = std::unique_ptr<TSTree, TreeDeleter>;

TreePtr parse_markdown(std::string_view text) {
  const TSLanguage* language = tree_sitter_markdown();
  auto version = ts_language_abi_version(language);
  if (version < 13 || version > 15) return nullptr;
  if (text.size() > std::numeric_limits<uint32_t>::max()) return nullptr;
  if (!markdown_nesting_within_parser_limit(text)) return nullptr;
  std::unique_ptr<TSParser, ParserDeleter> parser(ts_parser_new());
  if (!parser || !ts_parser_set_language(parser.get(), language)) return nullptr;
  return TreePtr(ts_parser_parse_string(parser.get(), nullptr, text.data(),
                                        static_cast<uint32_t>(text.size())));
}

// Visits every node of the tree in pre-order without recursion.
template <class Visit>
void walk(TSTree* tree, Visit&& visit) {
  TSTreeCursor cursor = ts_tree_cursor_new(ts_tree_root_node(tree));
  for (;;) {
    visit(ts_tree_cursor_current_node(&cursor), ts_tree_cursor_current_depth(&cursor));
    if (ts_tree_cursor_goto_first_child(&cursor)) continue;
    bool done = false;
    while (!ts_tree_cursor_goto_next_sibling(&cursor)) {
      if (!ts_tree_cursor_goto_parent(&cursor)) {
        done = true;
        break;
      }
    }
    if (done) break;
  }
  ts_tree_cursor_delete(&cursor);
}

bool is_code_type(std::string_view type) {
  return type == "fenced_code_block" || type == "indented_code_block";
}

}  // namespace

bool markdown_nesting_within_parser_limit(std::string_view text) {
  // The grammar's scanner keeps one entry per open container block and
  // serializes them into a fixed 1 KiB buffer, which holds about 250 of them;
  // deeper nesting overruns it. Each open container needs something in the
  // prefix of a line: a ">" (one entry), a list marker followed by a blank
  // (one entry), or at least two columns of indentation for a list item that
  // stays open. The weight below bounds the number of open blocks from above.
  constexpr std::size_t kLimit = 400;  // in half entries: 200 open blocks
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t weight = 0;
    std::size_t i = pos;
    for (; i < text.size() && weight <= kLimit; ++i) {
      char c = text[i];
      bool followed_by_blank =
          i + 1 >= text.size() || text[i + 1] == ' ' || text[i + 1] == '\t' || text[i + 1] == '\n';
      if (c == ' ') {
        weight += 1;
      } else if (c == '\t') {
        weight += 4;
      } else if (c == '>') {
        weight += 2;
      } else if ((c == '-' || c == '+' || c == '*') && followed_by_blank) {
        weight += 2;
      } else if (c >= '0' && c <= '9') {
        std::size_t j = i;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        if (j >= text.size() || (text[j] != '.' && text[j] != ')')) break;
        weight += 2;
        i = j;
      } else {
        break;
      }
    }
    if (weight > kLimit) return false;
    auto nl = text.find('\n', i);
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return true;
}

MarkdownNodeKind markdown_node_kind_of(std::string_view type) {
  using T = MarkdownNodeKind::Tag;
  static constexpr std::pair<std::string_view, T> kTable[] = {
      {"document", T::Document},          {"section", T::Section},
      {"atx_heading", T::Heading},        {"setext_heading", T::Heading},
      {"list", T::List},                  {"list_item", T::ListItem},
      {"fenced_code_block", T::FencedCode}, {"indented_code_block", T::IndentedCode},
      {"html_block", T::HtmlBlock},       {"paragraph", T::Paragraph},
      {"block_quote", T::BlockQuote},     {"thematic_break", T::ThematicBreak},
  };
  for (const auto& [name, tag] : kTable)
    if (name == type) return MarkdownNodeKind{tag, {}};
  return MarkdownNodeKind{T::Other, std::string(type)};
}

std::optional<MarkdownSyntaxTree> build_markdown_syntax_tree(std::string_view text) {
  auto tree = parse_markdown(text);
  if (!tree) return std::nullopt;
  MarkdownSyntaxTree out;
  // (cursor depth, node index) of the named ancestors of the current node.
  std::vector<std::pair<uint32_t, uint32_t>> ancestors;
  walk(tree.get(), [&](TSNode node, uint32_t depth) {
    if (!ts_node_is_named(node)) return;
    while (!ancestors.empty() && ancestors.back().first >= depth) ancestors.pop_back();
    auto index = static_cast<uint32_t>(out.nodes.size());
    out.nodes.push_back(MarkdownSyntaxNode{markdown_node_kind_of(ts_node_type(node)),
                                           ts_node_start_byte(node), ts_node_end_byte(node), {}});
    if (!ancestors.empty()) out.nodes[ancestors.back().second].children.push_back(index);
    ancestors.emplace_back(depth, index);
  });
  if (out.nodes.empty()) return std::nullopt;
  return out;
}

std::vector<CodeRange> collect_code_ranges(const MarkdownSyntaxTree& tree) {
  using T = MarkdownNodeKind::Tag;
  std::vector<CodeRange> ranges;
  for (const auto& node : tree.nodes)
    if (node.kind.tag == T::FencedCode || node.kind.tag == T::IndentedCode)
      ranges.push_back(CodeRange{node.start, node.end});
  return ranges;
}

bool markdown_may_hold_code(std::string_view text) {
  // A fenced block needs a fence of backticks or tildes; an indented block
  // needs four columns of indentation beyond its containers, which takes
  // four spaces or a tab.
  for (std::string_view needle : {"```", "~~~", "    ", "\t"})
    if (text.find(needle) != std::string_view::npos) return true;
  return false;
}

std::vector<CodeRange> markdown_code_ranges(std::string_view text) {
  std::vector<CodeRange> ranges;
  if (!markdown_may_hold_code(text)) return ranges;
  auto tree = parse_markdown(text);
  if (!tree) return ranges;
  walk(tree.get(), [&](TSNode node, uint32_t) {
    if (ts_node_is_named(node) && is_code_type(ts_node_type(node)))
      ranges.push_back(CodeRange{ts_node_start_byte(node), ts_node_end_byte(node)});
  });
  return ranges;
}

CodeRangeIndex::CodeRangeIndex(std::vector<CodeRange> ranges) {
  std::sort(ranges.begin(), ranges.end(),
            [](const CodeRange& a, const CodeRange& b) { return a.start < b.start; });
  for (const auto& r : ranges) {
    if (r.start >= r.end) continue;
    if (!merged_.empty() && r.start <= merged_.back().end)
      merged_.back().end = std::max(merged_.back().end, r.end);
    else
      merged_.push_back(r);
  }
}

bool CodeRangeIndex::contains(std::size_t offset) const {
  auto it = std::upper_bound(merged_.begin(), merged_.end(), offset,
                             [](std::size_t o, const CodeRange& r) { return o < r.start; });
  if (it == merged_.begin()) return false;
  --it;
  return offset >= it->start && offset < it->end;
}

}  // namespace tavrin::markdown_ast
