#pragma once
// The component overlay: a line-oriented reading of a whole document that
// finds its `<!-- agent:NAME -->` ... `<!-- /agent:NAME -->` components and,
// inside each, every list item as a node. Code blocks are skipped. It never
// fails: malformed markup yields fewer components or nodes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-markdown-ast/syntax_tree.hpp"

namespace tavrin::markdown_ast {

struct OverlayNodeKind {
  enum class Tag { Do, Reference, BacklogTask, FreeText };
  Tag tag = Tag::FreeText;
  char checkbox = 0;  // BacklogTask only

  static OverlayNodeKind free_text() { return {}; }
  static OverlayNodeKind backlog_task(char c) { return {Tag::BacklogTask, c}; }
  bool operator==(const OverlayNodeKind&) const = default;
};

// "Do", "Reference", "BacklogTask { checkbox: 'x' }" or "FreeText".
std::string overlay_node_kind_debug_text(const OverlayNodeKind& kind);

struct OverlayNode {
  std::string key;
  std::string text;
  std::string raw;
  std::size_t start = 0;
  std::size_t end = 0;
  OverlayNodeKind kind;
  bool struck = false;
  bool pin_marker = false;
  bool soft_pin_marker = false;
  bool fenced = false;

  bool operator==(const OverlayNode&) const = default;
};

struct OverlayComponent {
  std::string name;
  std::string attributes;
  std::vector<OverlayNode> nodes;
  std::size_t start = 0;
  std::size_t end = 0;

  bool operator==(const OverlayComponent&) const = default;
};

// Parses the text for its code blocks and scans it.
std::vector<OverlayComponent> build_component_overlay(std::string_view text);

// Scans with code ranges the caller already has for this very text, so that
// one operation parses a text only once.
std::vector<OverlayComponent> build_component_overlay(std::string_view text,
                                                      const CodeRangeIndex& code);

OverlayNodeKind classify_overlay_item(std::string_view text);
std::string derive_overlay_node_key(const OverlayNodeKind& kind, std::string_view text);

// Turns the fenced blocks of a finished `queue` component into single nodes.
void apply_queue_fences(std::string_view text, OverlayComponent& component,
                        std::size_t close_offset, const CodeRangeIndex& code);

}  // namespace tavrin::markdown_ast
