#include "tavrin-markdown-ast/node_patch.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::markdown_ast {

namespace {

using Error = NodeMutationError;

constexpr std::string_view kAutoStruck = "~~ \u2014 auto-struck: ";

// One component lookup on one text: the overlay is built once and the
// component, its position and its keyed nodes are read from it.
struct Lookup {
  std::size_t position = 0;
  OverlayComponent component;
  std::vector<KeyedNode> nodes;

  const KeyedNode* node(std::string_view node_key) const {
    for (const auto& n : nodes)
      if (n.node_key == node_key) return &n;
    return nullptr;
  }
};

NodeResult<Lookup> lookup(std::string_view text, std::string_view name) {
  auto found = find_overlay_component(text, name);
  if (!found) return std::unexpected(Error::component_not_found(std::string(name)));
  Lookup out;
  out.position = found->position;
  out.component = std::move(found->component);
  out.nodes = key_component_nodes(name, out.position, out.component.nodes);
  return out;
}

std::string_view source_of(std::string_view text, const KeyedNode& n) {
  return text.substr(n.start, n.end - n.start);
}

NodeResult<std::string> normalized_content(const NodePatch& patch) {
  if (!patch.content) return std::unexpected(Error::invalid("node patch requires content"));
  std::string_view c = *patch.content;
  while (c.ends_with('\n')) c.remove_suffix(1);
  std::string out(c);
  out.push_back('\n');
  return out;
}

NodeResult<void> check_baseline(std::string_view text, const NodePatch& patch, const KeyedNode& n) {
  if (patch.expected_content && *patch.expected_content != source_of(text, n))
    return std::unexpected(Error::baseline_mismatch(patch.component, patch.node_key));
  return {};
}

std::size_t insert_position(std::string_view text, const Lookup& l,
                            const std::optional<std::string>& after,
                            const std::optional<std::string>& before) {
  const auto& nodes = l.nodes;
  if (!nodes.empty()) {
    if (after)
      if (const auto* n = l.node(*after)) return n->end;
    if (before)
      if (const auto* n = l.node(*before)) return n->start;
    return nodes.back().end;
  }
  auto span = text.substr(l.component.start, l.component.end - l.component.start);
  auto nl = span.find('\n');
  return nl == std::string_view::npos ? l.component.end : l.component.start + nl + 1;
}

// Inserts a line at an offset. When the offset follows a last line that has
// no line feed, one is added first so that the new line stays a line of its
// own rather than running into the one before it.
std::string insert_line(std::string_view text, std::size_t at, std::string_view line) {
  std::string out(text.substr(0, at));
  if (at > 0 && at == text.size() && text.back() != '\n') out.push_back('\n');
  out.append(line);
  out.append(text.substr(at));
  return out;
}

std::string splice(std::string_view text, std::size_t start, std::size_t end, std::string_view with) {
  std::string out(text.substr(0, start));
  out.append(with);
  out.append(text.substr(end));
  return out;
}

std::size_t bullet_end(std::string_view text, const KeyedNode& n) {
  // The item's text starts after the line's indentation and its bullet.
  auto line = text.substr(n.start, n.end - n.start);
  auto rest = trim_start_white_space(line);
  std::size_t at = line.size() - rest.size();
  if (rest.starts_with("- ") || rest.starts_with("* ")) return n.start + at + 2;
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits > 0 && rest.substr(digits, 2) == ". ") return n.start + at + digits + 2;
  return n.start;
}

struct Range {
  std::size_t start, end;
};

NodeResult<Range> locate_raw(std::string_view text, std::string_view component, const KeyedNode& n) {
  // For a line item the search starts after the bullet, so that an item
  // whose text repeats its own bullet ("- - x") is located correctly.
  std::size_t from = n.fenced ? n.start : bullet_end(text, n);
  auto span = text.substr(from, n.end - from);
  auto i = span.find(n.raw);
  if (i == std::string_view::npos)
    return std::unexpected(Error::malformed_source(std::string(component), n.node_key));
  return Range{from + i, from + i + n.raw.size()};
}

std::string fence_block(std::string_view opening, std::string_view body) {
  std::string out(opening);
  out.push_back('\n');
  out.append(body);
  if (body.empty() || !body.ends_with('\n')) out.push_back('\n');
  out.append(opening == "---" ? "---" : "~~~");
  return out;
}

NodeResult<std::string> apply_insert(std::string text, const NodePatch& p) {
  auto content = normalized_content(p);
  if (!content) return std::unexpected(content.error());
  auto l = lookup(text, p.component);
  if (!l) return std::unexpected(l.error());
  if (l->node(p.node_key)) return text;
  return insert_line(text, insert_position(text, *l, p.after, p.before), *content);
}

NodeResult<std::string> apply_remove(std::string text, const NodePatch& p) {
  auto l = lookup(text, p.component);
  if (!l) return std::unexpected(l.error());
  const auto* n = l->node(p.node_key);
  if (!n) return text;
  if (auto ok = check_baseline(text, p, *n); !ok) return std::unexpected(ok.error());
  return splice(text, n->start, n->end, "");
}

NodeResult<std::string> apply_replace(std::string text, const NodePatch& p) {
  auto content = normalized_content(p);
  if (!content) return std::unexpected(content.error());
  auto l = lookup(text, p.component);
  if (!l) return std::unexpected(l.error());
  const auto* n = l->node(p.node_key);
  if (!n) return std::unexpected(Error::node_not_found(p.component, p.node_key));
  if (auto ok = check_baseline(text, p, *n); !ok) return std::unexpected(ok.error());
  return splice(text, n->start, n->end, *content);
}

NodeResult<std::string> apply_reorder(std::string text, const NodePatch& p) {
  auto l = lookup(text, p.component);
  if (!l) return std::unexpected(l.error());
  const auto& nodes = l->nodes;
  if (nodes.empty()) return text;
  if (p.order.size() != nodes.size())
    return std::unexpected(Error::invalid(fmt::format("node order for component `{}` has {} keys for {} nodes",
                                                      p.component, p.order.size(), nodes.size())));
  std::unordered_set<std::string_view> seen;
  for (const auto& key : p.order)
    if (!seen.insert(key).second) return std::unexpected(Error::duplicate_node_key(p.component, key));
  std::vector<const KeyedNode*> ordered;
  for (const auto& key : p.order) {
    const auto* n = l->node(key);
    if (!n) return std::unexpected(Error::node_not_found(p.component, key));
    ordered.push_back(n);
  }
  // Each node's slot receives the node the order names for it; the text
  // between the slots (blank lines, paragraphs, continuation lines) stays
  // where it is. A source without a final line feed can only be the
  // document's last line: it keeps that place's missing line feed.
  bool last_open = !source_of(text, nodes.back()).ends_with('\n');
  std::string out(text.substr(0, nodes.front().start));
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    std::string source(source_of(text, *ordered[i]));
    if (!source.ends_with('\n')) source.push_back('\n');
    if (i + 1 == nodes.size() && last_open) source.pop_back();
    out.append(source);
    if (i + 1 < nodes.size()) out.append(text.substr(nodes[i].end, nodes[i + 1].start - nodes[i].end));
  }
  out.append(text.substr(nodes.back().end));
  return out;
}

NodeResult<std::string> apply_single_move(std::string text, const NodePatch& p) {
  auto l = lookup(text, p.component);
  if (!l) return std::unexpected(l.error());
  const auto* n = l->node(p.node_key);
  if (!n) return std::unexpected(Error::node_not_found(p.component, p.node_key));
  if (auto ok = check_baseline(text, p, *n); !ok) return std::unexpected(ok.error());
  std::string source(source_of(text, *n));
  if (!source.ends_with('\n')) source.push_back('\n');
  auto without = splice(text, n->start, n->end, "");
  auto again = lookup(without, p.component);
  if (!again) return std::unexpected(again.error());
  return insert_line(without, insert_position(without, *again, p.after, p.before), source);
}

NodeResult<std::string> apply_strike(std::string text, const NodePatch& p) {
  auto l = lookup(text, p.component);
  if (!l) return std::unexpected(l.error());
  const auto* n = l->node(p.node_key);
  if (!n) return std::unexpected(Error::node_not_found(p.component, p.node_key));
  if (auto ok = check_baseline(text, p, *n); !ok) return std::unexpected(ok.error());
  return strike_node_to_done_fence(text, p.component, {p.node_key});
}

NodeResult<std::string> apply_unstrike(std::string text, const NodePatch& p) {
  auto l = lookup(text, p.component);
  if (!l) return std::unexpected(l.error());
  const auto* n = l->node(p.node_key);
  if (!n) return std::unexpected(Error::node_not_found(p.component, p.node_key));
  if (auto ok = check_baseline(text, p, *n); !ok) return std::unexpected(ok.error());
  if (!n->struck) return text;
  auto range = locate_raw(text, p.component, *n);
  if (!range) return std::unexpected(range.error());
  if (n->fenced) return splice(text, range->start, range->end, fence_block("---", n->text));

  auto located = std::string_view(text).substr(range->start, range->end - range->start);
  if (located.size() < 2 || !located.starts_with("~~"))
    return std::unexpected(Error::malformed_source(p.component, p.node_key));
  auto rest = located.substr(2);
  std::string_view body;
  if (auto at = rest.find(kAutoStruck); at != std::string_view::npos) {
    body = rest.substr(0, at);
  } else if (rest.size() >= 2 && located.ends_with("~~")) {
    body = rest.substr(0, rest.size() - 2);
  } else {
    return std::unexpected(Error::malformed_source(p.component, p.node_key));
  }
  return splice(text, range->start, range->end, std::string(body));
}

}  // namespace

std::string_view node_op_name(NodeOp op) {
  switch (op) {
    case NodeOp::Insert: return "insert";
    case NodeOp::Remove: return "remove";
    case NodeOp::Replace: return "replace";
    case NodeOp::Move: return "move";
    case NodeOp::Strike: return "strike";
    case NodeOp::Unstrike: return "unstrike";
  }
  return "insert";
}

NodeMutationError NodeMutationError::component_not_found(std::string component) {
  return {Kind::ComponentNotFound, std::move(component), {}, {}};
}
NodeMutationError NodeMutationError::node_not_found(std::string component, std::string node) {
  return {Kind::NodeNotFound, std::move(component), std::move(node), {}};
}
NodeMutationError NodeMutationError::duplicate_node_key(std::string component, std::string node) {
  return {Kind::DuplicateNodeKey, std::move(component), std::move(node), {}};
}
NodeMutationError NodeMutationError::baseline_mismatch(std::string component, std::string node) {
  return {Kind::BaselineMismatch, std::move(component), std::move(node), {}};
}
NodeMutationError NodeMutationError::invalid(std::string message) {
  return {Kind::Invalid, {}, {}, std::move(message)};
}
NodeMutationError NodeMutationError::malformed_source(std::string component, std::string node) {
  return {Kind::MalformedSource, std::move(component), std::move(node), {}};
}

std::string NodeMutationError::display() const {
  switch (kind) {
    case Kind::ComponentNotFound:
      return fmt::format("component `{}` was not found", component);
    case Kind::NodeNotFound:
      return fmt::format("node `{}` was not found in component `{}`", node, component);
    case Kind::DuplicateNodeKey:
      return fmt::format("duplicate node key `{}` in component `{}`", node, component);
    case Kind::BaselineMismatch:
      return fmt::format("node `{}` in component `{}` no longer matches the patch baseline", node, component);
    case Kind::Invalid:
      return message;
    case Kind::MalformedSource:
      return fmt::format("node `{}` in component `{}` has malformed source", node, component);
  }
  return message;
}

std::optional<FoundComponent> find_overlay_component(std::string_view text, std::string_view name) {
  auto overlay = build_component_overlay(text);
  for (std::size_t i = 0; i < overlay.size(); ++i)
    if (overlay[i].name == name) return FoundComponent{i, std::move(overlay[i])};
  return std::nullopt;
}

std::vector<KeyedNode> key_component_nodes(std::string_view name, std::size_t position,
                                           const std::vector<OverlayNode>& nodes) {
  std::unordered_map<std::string_view, std::size_t> counts;
  std::vector<KeyedNode> out;
  out.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto& n = nodes[i];
    auto& count = counts[n.key];
    out.push_back(KeyedNode{std::string(name), fmt::format("{}:{}:{}:{}", name, position, n.key, count),
                            n.key, n.text, n.raw, n.start, n.end, n.kind, n.struck, n.pin_marker,
                            n.soft_pin_marker, n.fenced, i});
    ++count;
  }
  return out;
}

NodeResult<std::vector<KeyedNode>> overlay_component_or_error(std::string_view text,
                                                               std::string_view name) {
  auto l = lookup(text, name);
  if (!l) return std::unexpected(l.error());
  return std::move(l->nodes);
}

NodeResult<std::string> strike_node_to_done_fence(std::string_view text, std::string_view component,
                                                  const std::vector<std::string>& node_keys) {
  auto l = lookup(text, component);
  if (!l) return std::unexpected(l.error());
  std::unordered_set<std::string_view> seen;
  for (const auto& key : node_keys)
    if (!seen.insert(key).second)
      return std::unexpected(Error::duplicate_node_key(std::string(component), key));

  struct Replacement {
    Range range;
    std::string with;
  };
  std::vector<Replacement> replacements;
  for (const auto& key : node_keys) {
    const auto* n = l->node(key);
    if (!n) return std::unexpected(Error::node_not_found(std::string(component), key));
    if (n->struck) continue;
    auto range = locate_raw(text, component, *n);
    if (!range) return std::unexpected(range.error());
    replacements.push_back(Replacement{
        *range, n->fenced ? fence_block("~~~done", n->text) : fmt::format("~~{}~~", n->raw)});
  }
  if (replacements.empty()) return std::string(text);
  std::stable_sort(replacements.begin(), replacements.end(),
                   [](const Replacement& a, const Replacement& b) { return a.range.start < b.range.start; });
  std::vector<Replacement> unique;
  for (auto& r : replacements) {
    if (!unique.empty() && unique.back().range.start == r.range.start && unique.back().range.end == r.range.end)
      continue;
    unique.push_back(std::move(r));
  }
  std::string out(text);
  for (auto it = unique.rbegin(); it != unique.rend(); ++it)
    out.replace(it->range.start, it->range.end - it->range.start, it->with);
  return out;
}

NodeResult<std::string> apply_node_patches(std::string_view text, const std::vector<NodePatch>& patches) {
  std::string current(text);
  for (const auto& p : patches) {
    NodeResult<std::string> next;
    switch (p.op) {
      case NodeOp::Insert: next = apply_insert(std::move(current), p); break;
      case NodeOp::Remove: next = apply_remove(std::move(current), p); break;
      case NodeOp::Replace: next = apply_replace(std::move(current), p); break;
      case NodeOp::Move:
        next = p.order.empty() ? apply_single_move(std::move(current), p) : apply_reorder(std::move(current), p);
        break;
      case NodeOp::Strike: next = apply_strike(std::move(current), p); break;
      case NodeOp::Unstrike: next = apply_unstrike(std::move(current), p); break;
    }
    if (!next) return std::unexpected(next.error());
    current = std::move(*next);
  }
  return current;
}

}  // namespace tavrin::markdown_ast
