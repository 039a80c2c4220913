#include "tavrin-document/tracked_items.hpp"

namespace tavrin::document {

bool is_tracked_list_name(std::string_view name) {
  return name == "review" || name == "icebox" || name == "backlog" || name == "pending";
}

std::vector<std::string> collect_tracked_items(std::string_view text, const DocumentServices& services,
                                               const TrackedListServices& lists) {
  std::vector<std::string> ids;
  auto components = parse_component_spans(services, text);
  if (!components) return ids;
  for (const auto& c : *components) {
    if (!is_tracked_list_name(c.name)) continue;
    for (auto& item : lists.items_of(component_content(text, c)))
      if (item.state != TrackedItemState::Done) ids.push_back(std::move(item.id));
  }
  return ids;
}

std::unordered_set<std::string> open_review_item_ids(std::string_view text, const DocumentServices& services,
                                                     const TrackedListServices& lists) {
  std::unordered_set<std::string> ids;
  auto components = parse_component_spans(services, text);
  if (!components) return ids;
  for (const auto& c : *components) {
    if (c.name != "review") continue;
    for (const auto& item : lists.items_of(component_content(text, c))) {
      if (item.state == TrackedItemState::Done) continue;
      std::string id = lists.normalize_item_id(item.id);
      if (!id.empty()) ids.insert(std::move(id));
    }
  }
  return ids;
}

std::optional<std::string> sole_open_review_item_id(std::string_view text, const DocumentServices& services,
                                                    const TrackedListServices& lists) {
  auto components = parse_component_spans(services, text);
  if (!components) return std::nullopt;
  std::vector<std::string> open;
  for (const auto& c : *components) {
    if (c.name != "review") continue;
    for (auto& item : lists.items_of(component_content(text, c)))
      if (item.state != TrackedItemState::Done) open.push_back(std::move(item.id));
  }
  if (open.size() != 1) return std::nullopt;
  return open.front();
}

bool any_tracked_item_done(std::string_view text, const DocumentServices& services, const TrackedListServices& lists) {
  auto components = parse_component_spans(services, text);
  if (!components) return false;
  for (const auto& c : *components) {
    if (!is_tracked_list_name(c.name)) continue;
    for (const auto& item : lists.items_of(component_content(text, c)))
      if (item.state == TrackedItemState::Done) return true;
  }
  return false;
}

}  // namespace tavrin::document
