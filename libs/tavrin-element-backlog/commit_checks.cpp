#include "tavrin-element-backlog/commit_checks.hpp"

#include <algorithm>

#include "tavrin-element-backlog/tracked_list.hpp"
#include "tavrin-element/builtin_components.hpp"
#include "tavrin-element/component.hpp"

namespace tavrin::backlog {
Result<std::vector<std::string>> reintroduced_reaped_ids(std::string_view document_text,
                                                         const std::set<std::string>& reaped_ids) {
  if (reaped_ids.empty()) return std::vector<std::string>{};
  const auto components = TAVRIN_TRY(element::parse_components_or_error(document_text));
  std::set<std::string> found;
  for (const auto& component : components) {
    if (!element::is_tracked_list_name(component.name)) continue;
    for (const auto& item : tracked_items_with_text(component.content(document_text)).items) {
      if (item.state == ItemState::Done || item.id.empty()) continue;
      if (reaped_ids.count(item.id) > 0) found.insert(item.id);
    }
  }
  // std::set orders std::string by byte value already.
  return std::vector<std::string>(found.begin(), found.end());
}

}  // namespace tavrin::backlog
