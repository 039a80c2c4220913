#include "tavrin-markdown-lossless/lossless_tree.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "tavrin-base/fatal.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::markdown_lossless {

namespace {

const std::vector<NodeId> kNoChildren;

NodeId must_insert(LosslessTree& tree, NodeId parent, std::optional<NodeId> after, NodeContent content) {
  auto id = tree.insert_child_after(parent, after, std::move(content));
  if (!id) fatal_stop("create_node under a live parent: NotFound");
  return *id;
}

NodeId leaf(LosslessTree& tree, NodeId parent, std::optional<NodeId> after, std::string_view text,
            LosslessLeafKind kind) {
  return must_insert(tree, parent, after, LeafContent{std::string(text), kind});
}

void render_into(const LosslessTree& tree, NodeId id, std::string& out) {
  const auto* n = tree.node(id);
  if (!n) return;
  if (const auto* l = n->leaf()) {
    out.append(l->text);
    return;
  }
  // Containers hold leaves only (the builder nests no deeper than root,
  // container, leaf), so this recursion is at most two levels deep.
  for (auto child : n->children) render_into(tree, child, out);
}

}  // namespace

LosslessTree::LosslessTree() {
  nodes_.push_back(LosslessNode{kRoot, std::nullopt, ContainerContent{"root"}, {}});
}

const LosslessNode* LosslessTree::node(NodeId id) const {
  if (id == kRoot) return &nodes_[0];
  if (id.peer != kPeer || id.counter == 0 || id.counter >= nodes_.size()) return nullptr;
  return &nodes_[id.counter];
}

const std::vector<NodeId>& LosslessTree::ordered_children(NodeId id) const {
  const auto* n = node(id);
  return n ? n->children : kNoChildren;
}

std::optional<NodeId> LosslessTree::insert_child_after(NodeId parent, std::optional<NodeId> after,
                                                       NodeContent content) {
  const auto* p = node(parent);
  if (!p || p->is_leaf()) return std::nullopt;
  NodeId id{nodes_.size(), kPeer};
  nodes_.push_back(LosslessNode{id, parent, std::move(content), {}});
  // Look the parent up again: the push may have moved the nodes.
  auto& siblings = nodes_[parent == kRoot ? 0 : parent.counter].children;
  if (!after) {
    siblings.insert(siblings.begin(), id);
  } else {
    auto it = std::find(siblings.begin(), siblings.end(), *after);
    siblings.insert(it == siblings.end() ? siblings.end() : it + 1, id);
  }
  return id;
}

std::string render_lossless_subtree(const LosslessTree& tree, NodeId id) {
  std::string out;
  render_into(tree, id, out);
  return out;
}

std::string render_lossless_tree(const LosslessTree& tree) {
  return render_lossless_subtree(tree, LosslessTree::kRoot);
}

NodeId append_gap_nodes(LosslessTree& tree, std::optional<NodeId> after, std::string_view gap,
                        bool begins_at_document_start) {
  const auto root = LosslessTree::kRoot;
  if (markdown_ast::is_all_white_space(gap)) return leaf(tree, root, after, gap, LosslessLeafKind::Whitespace);
  if (begins_at_document_start && markdown_ast::trim_start_white_space(gap).starts_with("---")) {
    auto container = must_insert(tree, root, after, ContainerContent{"frontmatter"});
    leaf(tree, container, std::nullopt, gap, LosslessLeafKind::Content);
    return container;
  }
  return leaf(tree, root, after, gap, LosslessLeafKind::Content);
}

LosslessTree build_lossless_tree(std::string_view text) {
  return build_lossless_tree(text, markdown_ast::build_component_overlay(text));
}

LosslessTree build_lossless_tree(std::string_view text,
                                 const std::vector<markdown_ast::OverlayComponent>& overlay) {
  LosslessTree tree;
  std::vector<const markdown_ast::OverlayComponent*> components;
  for (const auto& c : overlay) components.push_back(&c);
  std::stable_sort(components.begin(), components.end(),
                   [](const auto* a, const auto* b) { return a->start < b->start; });

  std::size_t cursor = 0;
  std::optional<NodeId> last;
  for (const auto* c : components) {
    if (c->start < cursor || c->end > text.size() || c->start >= c->end) continue;
    if (cursor < c->start) last = append_gap_nodes(tree, last, text.substr(cursor, c->start - cursor), cursor == 0);
    auto container = must_insert(tree, LosslessTree::kRoot, last, ContainerContent{c->name});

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
          auto open = leaf(tree, container, std::nullopt, t.substr(0, open_end), LosslessLeafKind::Marker);
          auto previous = open;
          if (close_start > open_end)
            previous = leaf(tree, container, open, t.substr(open_end, close_start - open_end), LosslessLeafKind::Content);
          leaf(tree, container, previous, t.substr(close_start), LosslessLeafKind::Marker);
          cut = true;
        }
      }
    }
    if (!cut) leaf(tree, container, std::nullopt, t, LosslessLeafKind::Content);
    last = container;
    cursor = c->end;
  }
  if (cursor < text.size()) append_gap_nodes(tree, last, text.substr(cursor), cursor == 0);
  return tree;
}

std::optional<LosslessBlockView> lossless_blocks(std::string_view text) {
  auto tree = build_lossless_tree(text);
  LosslessBlockView view;
  for (auto id : tree.ordered_children(LosslessTree::kRoot)) {
    const auto* n = tree.node(id);
    const auto* container = n->container();
    if (!container || container->name == "frontmatter") {
      view.blocks.emplace_back(RawBlock{render_lossless_subtree(tree, id)});
      continue;
    }
    const auto& children = n->children;
    if (children.empty()) return std::nullopt;
    const auto* first = tree.node(children.front())->leaf();
    const auto* last = tree.node(children.back())->leaf();
    if (!first || first->kind != LosslessLeafKind::Marker || !last || last->kind != LosslessLeafKind::Marker)
      return std::nullopt;
    view.blocks.emplace_back(ComponentBlock{container->name, first->text, last->text});
    std::string body;
    for (auto child : children) {
      const auto* l = tree.node(child)->leaf();
      if (l && l->kind == LosslessLeafKind::Content) {
        body = l->text;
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
  return lossless_shadow_line(source, text, render_lossless_tree(tree), tree.live_node_count());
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
