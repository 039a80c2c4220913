#include "tavrin-markdown-ast/node_events.hpp"

#include <algorithm>
#include <unordered_map>

namespace tavrin::markdown_ast {

namespace {

bool on_char_boundary(std::string_view text, std::size_t offset) {
  if (offset > text.size()) return false;
  if (offset == text.size()) return true;
  return (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80;
}

std::string source_text(std::string_view text, const KeyedNode& n) {
  if (n.start <= n.end && on_char_boundary(text, n.start) && on_char_boundary(text, n.end))
    return std::string(text.substr(n.start, n.end - n.start));
  return n.raw;
}

std::string_view group_of(std::string_view key) {
  auto first = key.find(':');
  if (first == std::string_view::npos) return key;
  auto second = key.find(':', first + 1);
  return second == std::string_view::npos ? key : key.substr(0, second);
}

using KeyMap = std::unordered_map<std::string_view, const KeyedNode*>;

KeyMap map_by_key(const std::vector<KeyedNode>& nodes) {
  KeyMap map;
  map.reserve(nodes.size());
  for (const auto& n : nodes) map[n.node_key] = &n;
  return map;
}

}  // namespace

std::vector<KeyedNode> document_keyed_nodes(std::string_view text) {
  std::vector<KeyedNode> out;
  auto overlay = build_component_overlay(text);
  for (std::size_t i = 0; i < overlay.size(); ++i) {
    auto keyed = key_component_nodes(overlay[i].name, i, overlay[i].nodes);
    std::move(keyed.begin(), keyed.end(), std::back_inserter(out));
  }
  return out;
}

std::vector<NodeEvent> markdown_event_tree(std::string_view old_text, std::string_view new_text) {
  std::vector<NodeEvent> events;
  if (old_text == new_text) return events;
  const auto old_nodes = document_keyed_nodes(old_text);
  const auto new_nodes = document_keyed_nodes(new_text);
  if (old_nodes.empty() && new_nodes.empty()) return events;
  const auto old_map = map_by_key(old_nodes);
  const auto new_map = map_by_key(new_nodes);

  for (const auto& n : old_nodes) {
    if (new_map.contains(n.node_key)) continue;
    NodeEvent e{n.component, n.node_key, NodeOp::Remove, n.key, n.index, {}, source_text(old_text, n),
                {}, {}, {}};
    events.push_back(std::move(e));
  }

  // Nearest earlier and later nodes of the new version that the old one has.
  std::vector<std::optional<std::size_t>> previous_kept(new_nodes.size()), next_kept(new_nodes.size());
  {
    std::optional<std::size_t> last;
    for (std::size_t i = 0; i < new_nodes.size(); ++i) {
      previous_kept[i] = last;
      if (old_map.contains(new_nodes[i].node_key)) last = i;
    }
    last.reset();
    for (std::size_t i = new_nodes.size(); i-- > 0;) {
      next_kept[i] = last;
      if (old_map.contains(new_nodes[i].node_key)) last = i;
    }
  }
  for (std::size_t i = 0; i < new_nodes.size(); ++i) {
    const auto& n = new_nodes[i];
    if (old_map.contains(n.node_key)) continue;
    NodeEvent e{n.component, n.node_key, NodeOp::Insert, n.key, {}, n.index, {}, source_text(new_text, n),
                {}, {}};
    if (!old_map.empty()) {
      if (previous_kept[i]) e.previous_node_key = new_nodes[*previous_kept[i]].node_key;
      if (next_kept[i]) e.next_node_key = new_nodes[*next_kept[i]].node_key;
    }
    events.push_back(std::move(e));
  }

  for (const auto& o : old_nodes) {
    auto it = new_map.find(o.node_key);
    if (it == new_map.end()) continue;
    const auto& n = *it->second;
    auto before = source_text(old_text, o);
    auto after = source_text(new_text, n);
    if (before == after) continue;
    NodeOp op = NodeOp::Replace;
    if (!o.struck && n.struck) op = NodeOp::Strike;
    if (o.struck && !n.struck) op = NodeOp::Unstrike;
    events.push_back(NodeEvent{o.component, o.node_key, op, o.key, o.index, n.index, std::move(before),
                               std::move(after), {}, {}});
  }

  // Orders of the nodes present in both versions, per group, in one pass
  // over each version.
  struct Orders {
    std::vector<std::string_view> old_order, new_order;
  };
  std::unordered_map<std::string_view, Orders> by_group;
  std::vector<std::string_view> groups;
  for (const auto& o : old_nodes) {
    if (!new_map.contains(o.node_key)) continue;
    auto [it, fresh] = by_group.try_emplace(group_of(o.node_key));
    if (fresh) groups.push_back(it->first);
    it->second.old_order.push_back(o.node_key);
  }
  for (const auto& n : new_nodes) {
    if (!old_map.contains(n.node_key)) continue;
    by_group[group_of(n.node_key)].new_order.push_back(n.node_key);
  }
  std::sort(groups.begin(), groups.end());
  for (auto group : groups) {
    const auto& old_order = by_group.at(group).old_order;
    const auto& new_order = by_group.at(group).new_order;
    if (old_order == new_order) continue;
    for (std::size_t j = 0; j < new_order.size(); ++j) {
      if (j < old_order.size() && old_order[j] == new_order[j]) continue;
      const auto& n = *new_map.at(new_order[j]);
      const auto& o = *old_map.at(new_order[j]);
      NodeEvent e{n.component, n.node_key, NodeOp::Move, n.key, o.index, n.index, {}, {}, {}, {}};
      if (j > 0) e.previous_node_key = std::string(new_order[j - 1]);
      if (j + 1 < new_order.size()) e.next_node_key = std::string(new_order[j + 1]);
      events.push_back(std::move(e));
    }
  }
  return events;
}

}  // namespace tavrin::markdown_ast
