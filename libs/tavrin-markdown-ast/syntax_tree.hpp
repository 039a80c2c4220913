#pragma once
// The Markdown block syntax tree, parsed with tree-sitter. The overlay only
// needs the spans of its code blocks, so markdown_code_ranges walks the parse
// tree directly without building nodes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::markdown_ast {

struct MarkdownNodeKind {
  enum class Tag {
    Document, Section, Heading, List, ListItem, FencedCode, IndentedCode, HtmlBlock, Paragraph,
    BlockQuote, ThematicBreak, Other
  };
  Tag tag = Tag::Other;
  std::string other_type;  // the grammar's type name, for Other only

  bool operator==(const MarkdownNodeKind&) const = default;
};

MarkdownNodeKind markdown_node_kind_of(std::string_view grammar_type);

struct MarkdownSyntaxNode {
  MarkdownNodeKind kind;
  std::size_t start = 0;
  std::size_t end = 0;
  std::vector<std::uint32_t> children;  // indexes into MarkdownSyntaxTree::nodes
};

// The tree over named nodes only, held flat so that deep nesting needs no
// recursion to build, walk or free. nodes[0] is the root; nodes are stored in
// document (pre-)order.
struct MarkdownSyntaxTree {
  std::vector<MarkdownSyntaxNode> nodes;
  const MarkdownSyntaxNode& root() const { return nodes.front(); }
};

// A half-open byte span [start, end).
struct CodeRange {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const CodeRange&) const = default;
};

// False when some line could nest more container blocks (block quotes, list
// items) than the grammar's scanner can hold; such texts are not parsed.
bool markdown_nesting_within_parser_limit(std::string_view text);

// Nothing when the grammar cannot be used, the text nests too deeply (above)
// or the parse yields no tree.
std::optional<MarkdownSyntaxTree> build_markdown_syntax_tree(std::string_view text);

// The spans of every fenced and indented code block, in document order.
std::vector<CodeRange> collect_code_ranges(const MarkdownSyntaxTree& tree);

// False when the text cannot hold a code block at all: it has no fence of
// three backticks or tildes, no four spaces in a row and no tab.
bool markdown_may_hold_code(std::string_view text);

// Same as collect_code_ranges(build_markdown_syntax_tree(text)), without
// building the node list (and without parsing a text that cannot hold a
// code block); no ranges when the text cannot be parsed.
std::vector<CodeRange> markdown_code_ranges(std::string_view text);

// Answers "does this offset lie in a code block" for a set of ranges.
class CodeRangeIndex {
 public:
  explicit CodeRangeIndex(std::vector<CodeRange> ranges);
  bool contains(std::size_t offset) const;

 private:
  std::vector<CodeRange> merged_;  // disjoint, sorted
};

}  // namespace tavrin::markdown_ast
