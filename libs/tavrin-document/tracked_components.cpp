#include "tavrin-document/tracked_components.hpp"

#include <algorithm>

namespace tavrin::document {
namespace {

const ComponentSpan* first_named(const std::vector<ComponentSpan>& components, std::string_view name) {
  auto it = std::find_if(components.begin(), components.end(), [&](const auto& c) { return c.name == name; });
  return it == components.end() ? nullptr : &*it;
}

}  // namespace

std::string sync_tracked_component_contents(std::string_view target, std::string_view source,
                                            const DocumentServices& services) {
  auto source_components = parse_component_spans(services, source);
  std::string out(target);
  if (!source_components) return out;
  for (std::string_view name : {"queue", "backlog", "pending", "review", "icebox"}) {
    const ComponentSpan* from = first_named(*source_components, name);
    if (from == nullptr) continue;
    auto target_components = parse_component_spans(services, out);
    if (!target_components) return out;
    const ComponentSpan* to = first_named(*target_components, name);
    if (to == nullptr) continue;
    std::string_view wanted = component_content(source, *from);
    if (component_content(out, *to) != wanted)
      out.replace(to->content_start, to->content_end - to->content_start, wanted);
  }
  return out;
}

Result<std::pair<std::string, bool>> retarget_in_progress_markers_in_tracked_components(
    std::string_view text, const std::set<std::string>& ids, const DocumentServices& services,
    const InProgressRetargeter& retarget) {
  auto components = TAVRIN_TRY(parse_component_spans(services, text));
  std::string out(text);
  bool changed = false;
  // Last to first, so the spans not yet visited stay valid after each splice.
  for (auto it = components.rbegin(); it != components.rend(); ++it) {
    const auto& c = *it;
    if (c.name != "review" && c.name != "icebox" && c.name != "backlog" && c.name != "pending") continue;
    auto [body, body_changed] = retarget(component_content(out, c), ids);
    if (!body_changed) continue;
    out.replace(c.content_start, c.content_end - c.content_start, body);
    changed = true;
  }
  return std::pair<std::string, bool>(std::move(out), changed);
}

std::optional<std::unordered_map<std::string, std::vector<ComponentSpan>>> group_singleton_components(
    std::string_view text, const DocumentServices& services) {
  auto components = parse_component_spans(services, text);
  if (!components) return std::nullopt;
  std::unordered_map<std::string, std::vector<ComponentSpan>> groups;
  for (const auto& c : *components) {
    static constexpr std::string_view kKinds[] = {"done", "queue", "status", "review", "icebox", "backlog", "exchange"};
    std::string kind = c.name == "pending" ? "backlog" : c.name;
    if (std::find(std::begin(kKinds), std::end(kKinds), kind) == std::end(kKinds)) continue;
    groups[kind].push_back(c);
  }
  return groups;
}

}  // namespace tavrin::document
