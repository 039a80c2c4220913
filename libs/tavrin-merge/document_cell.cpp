#include "tavrin-merge/document_cell.hpp"

#include <map>

#include <fmt/format.h>

#include "tavrin-merge/crdt.hpp"

namespace tavrin::merge {

namespace {

std::optional<std::vector<KeyedItem>> split_items(std::string_view name, std::string_view content) {
  if (name == "done" || name == "queue" || name == "review" || name == "backlog") return split_list_items(content);
  if (name == "exchange") return split_exchange_entries(content);
  return std::nullopt;
}

}  // namespace

ComponentCells component_cells(std::string_view document, const element::Component& component, std::size_t occurrence) {
  ComponentCells out{component.name, {}, occurrence};
  const auto content = component.content(document);
  auto items = split_items(component.name, content);
  if (!items) {
    out.cells.emplace_back(fmt::format("{}:{}:body:0", component.name, occurrence), std::string(content));
    return out;
  }
  std::map<std::string, std::size_t, std::less<>> seen;
  for (std::size_t index = 0; index < items->size(); ++index) {
    auto& item = (*items)[index];
    std::string key = item.key == kPreambleKey ? std::string("preamble") : std::move(item.key);
    const auto repeats = seen[key]++;
    if (repeats > 0) key = fmt::format("{}:duplicate:{}", key, repeats);
    out.cells.emplace_back(fmt::format("{}:{}:{}:{}", component.name, occurrence, key, index), std::move(item.text));
  }
  return out;
}

std::optional<std::vector<DocumentCell>> document_cells(std::string_view document) {
  auto parsed = element::parse_components(document);
  if (!parsed) return std::nullopt;
  // Components come outer first in document order, so a component is nested
  // exactly when it starts before the last kept top-level one has closed.
  std::vector<const element::Component*> top_level;
  for (const auto& c : *parsed) {
    if (!top_level.empty() && c.open_start >= top_level.back()->open_start &&
        c.close_end <= top_level.back()->close_end)
      continue;
    top_level.push_back(&c);
  }
  std::vector<DocumentCell> out;
  std::map<std::string, std::size_t, std::less<>> occurrences;
  for (const auto* component : top_level) {
    const auto occurrence = occurrences[component->name]++;
    auto cells = component_cells(document, *component, occurrence);
    auto start = component->open_end;
    for (auto& [key, text] : cells.cells) {
      const auto end = start + text.size();
      auto prefix = key.substr(0, key.find(':'));
      out.push_back({component->name, std::move(key), std::move(prefix), std::move(text), occurrence, start, end});
      start = end;
    }
    if (start != component->close_start) return std::nullopt;
  }
  return out;
}

}  // namespace tavrin::merge
