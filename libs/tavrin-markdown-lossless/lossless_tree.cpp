#include "tavrin-markdown-lossless/lossless_tree.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "tavrin-base/fatal.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::markdown_lossless {

namespace {

const char* edit_error_name(quenlet::LosslessEditError e) {
  switch (e) {
    case quenlet::LosslessEditError::kNotFound: return "NotFound";
    case quenlet::LosslessEditError::kNotLeaf: return "NotLeaf";
    case quenlet::LosslessEditError::kNonCharBoundary: return "NonCharBoundary";
    case quenlet::LosslessEditError::kNotAdjacent: return "NotAdjacent";
  }
  return "unknown";
}

NodeId must_insert(LosslessTree& tree, NodeId parent, std::optional<NodeId> after,
                   const quenlet::NodeContentInit& content) {
  auto id = quenlet::tree_crdt_insert_child_after(tree, parent, after, content);
  if (!id) fatal_stop(std::string("create_node under a live parent: ") + edit_error_name(id.error()));
  return *id;
}

NodeId leaf(LosslessTree& tree, NodeId parent, std::optional<NodeId> after, std::string_view text,
            LosslessLeafKind kind) {
  return must_insert(tree, parent, after, quenlet::LeafText{std::string(text), static_cast<std::uint8_t>(kind)});
}

NodeId container(LosslessTree& tree, NodeId parent, std::optional<NodeId> after, std::string_view name) {
  return must_insert(tree, parent, after, quenlet::Container{std::string(name)});
}

const quenlet::Leaf* leaf_of(const LosslessTree& tree, NodeId id) {
  const auto* n = tree.node(id);
  return n ? std::get_if<quenlet::Leaf>(&n->content) : nullptr;
}

}  // namespace

std::optional<LosslessLeafKind> lossless_leaf_kind(const LosslessTree& tree, NodeId id) {
  const auto* l = leaf_of(tree, id);
  if (!l) return std::nullopt;
  return static_cast<LosslessLeafKind>(l->kind);
}

const std::string* lossless_container_name(const LosslessTree& tree, NodeId id) {
  const auto* n = tree.node(id);
  const auto* c = n ? std::get_if<quenlet::Container>(&n->content) : nullptr;
  return c ? &c->name : nullptr;
}

std::string render_lossless_subtree(const LosslessTree& tree, NodeId id) {
  std::string out;
  // Depth first with an explicit stack, children in sibling order.
  std::vector<NodeId> stack{id};
  while (!stack.empty()) {
    NodeId next = stack.back();
    stack.pop_back();
    const auto* n = tree.node(next);
    if (!n) continue;
    if (const auto* l = std::get_if<quenlet::Leaf>(&n->content)) {
      out += quenlet::text_crdt_to_string(l->text);
      continue;
    }
    auto children = quenlet::tree_crdt_ordered_children(tree, next);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return out;
}

std::string render_lossless_tree(const LosslessTree& tree) { return quenlet::tree_crdt_render(tree); }

NodeId append_gap_nodes(LosslessTree& tree, std::optional<NodeId> after, std::string_view gap,
                        bool begins_at_document_start) {
  const auto root = kLosslessRoot;
  if (markdown_ast::is_all_white_space(gap)) return leaf(tree, root, after, gap, LosslessLeafKind::Whitespace);
  if (begins_at_document_start && markdown_ast::trim_start_white_space(gap).starts_with("---")) {
    auto frontmatter = container(tree, root, after, "frontmatter");
    leaf(tree, frontmatter, std::nullopt, gap, LosslessLeafKind::Content);
    return frontmatter;
  }
  return leaf(tree, root, after, gap, LosslessLeafKind::Content);
}

LosslessTree build_lossless_tree(std::string_view text) {
  return build_lossless_tree(text, markdown_ast::build_component_overlay(text));
}

LosslessTree build_lossless_tree(std::string_view text,
                                 const std::vector<markdown_ast::OverlayComponent>& overlay) {
  LosslessTree tree(kLosslessPeer);
  std::vector<const markdown_ast::OverlayComponent*> components;
  for (const auto& c : overlay) components.push_back(&c);
  std::stable_sort(components.begin(), components.end(),
                   [](const auto* a, const auto* b) { return a->start < b->start; });

  std::size_t cursor = 0;
  std::optional<NodeId> last;
  for (const auto* c : components) {
    if (c->start < cursor || c->end > text.size() || c->start >= c->end) continue;
    if (cursor < c->start) last = append_gap_nodes(tree, last, text.substr(cursor, c->start - cursor), cursor == 0);
    auto component = container(tree, kLosslessRoot, last, c->name);

    auto t = text.substr(c->start, c->end - c->start);
    bool cut = false;
    if (t.size() > 3 && t.starts_with("<!--")) {
      auto first_close = t.find("-->");
      if (first_close != std::string_view::npos) {
        std::size_t open_end = first_close + 3;
        if (open_end < t.size() && t[open_end] == '\n') ++open_end;
        auto close_start = t.rfind("<!--");
        if (close_start != std::string_view::npos && close_start >= open_end &&
            t.substr(close_start).find("-->") != std::string_view::npos) {
          auto open = leaf(tree, component, std::nullopt, t.substr(0, open_end), LosslessLeafKind::Marker);
          auto previous = open;
          if (close_start > open_end)
            previous = leaf(tree, component, open, t.substr(open_end, close_start - open_end), LosslessLeafKind::Content);
          leaf(tree, component, previous, t.substr(close_start), LosslessLeafKind::Marker);
          cut = true;
        }
      }
    }
    if (!cut) leaf(tree, component, std::nullopt, t, LosslessLeafKind::Content);
    last = component;
    cursor = c->end;
  }
  if (cursor < text.size()) append_gap_nodes(tree, last, text.substr(cursor), cursor == 0);
  return tree;
}

std::optional<LosslessBlockView> lossless_blocks(std::string_view text) {
  auto tree = build_lossless_tree(text);
  LosslessBlockView view;
  for (auto id : quenlet::tree_crdt_ordered_children(tree, kLosslessRoot)) {
    const auto* name = lossless_container_name(tree, id);
    if (!name || *name == "frontmatter") {
      view.blocks.emplace_back(RawBlock{render_lossless_subtree(tree, id)});
      continue;
    }
    auto children = quenlet::tree_crdt_ordered_children(tree, id);
    if (children.empty()) return std::nullopt;
    if (lossless_leaf_kind(tree, children.front()) != LosslessLeafKind::Marker ||
        lossless_leaf_kind(tree, children.back()) != LosslessLeafKind::Marker)
      return std::nullopt;
    view.blocks.emplace_back(ComponentBlock{*name, quenlet::text_crdt_to_string(leaf_of(tree, children.front())->text),
                                            quenlet::text_crdt_to_string(leaf_of(tree, children.back())->text)});
    std::string body;
    for (auto child : children) {
      if (lossless_leaf_kind(tree, child) == LosslessLeafKind::Content) {
        body = quenlet::text_crdt_to_string(leaf_of(tree, child)->text);
        break;
      }
    }
    view.bodies.push_back(std::move(body));
  }
  return view;
}

bool same_block_skeleton(const std::vector<LosslessBlock>& a, const std::vector<LosslessBlock>& b,
                         std::size_t n) {
  if (a.size() < n || b.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i].index() != b[i].index()) return false;
    if (a[i] != b[i]) return false;
  }
  return true;
}

std::string lossless_roundtrip_matches(std::string_view text, std::string_view source) {
  auto tree = build_lossless_tree(text);
  // The root is always live and is not counted.
  return lossless_shadow_line(source, text, quenlet::tree_crdt_render(tree), tree.live_node_count() - 1);
}

std::string lossless_shadow_line(std::string_view source, std::string_view text, std::string_view rendered,
                                 std::size_t nodes) {
  if (rendered == text)
    return fmt::format("lossless_shadow source={} match=true src_len={} nodes={}", source, text.size(), nodes);
  auto shorter = std::min(rendered.size(), text.size());
  std::size_t first_diff = 0;
  while (first_diff < shorter && rendered[first_diff] == text[first_diff]) ++first_diff;
  return fmt::format("lossless_shadow source={} match=false first_diff={} src_len={} rendered_len={} nodes={}",
                     source, first_diff, text.size(), rendered.size(), nodes);
}

}  // namespace tavrin::markdown_lossless
