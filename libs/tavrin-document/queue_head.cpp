#include "tavrin-document/queue_head.hpp"

#include <algorithm>

#include "tavrin-document/item_markers.hpp"

namespace tavrin::document {
namespace {

struct Working {
  std::string normalized_text;
  std::optional<std::string> id;
  bool in_progress = false;
  bool selectable = false;
};

DependencyGraph build_graph(const std::vector<Working>& records, const PrerequisiteMap& prerequisites,
                            const AfterTokenParser& parse_after_token) {
  DependencyGraph graph;
  for (const auto& r : records) {
    if (!r.id) continue;
    std::vector<std::string> list;
    if (auto it = prerequisites.find(*r.id); it != prerequisites.end()) list = it->second;
    for (auto& after : parse_after_token(r.normalized_text))
      if (std::find(list.begin(), list.end(), after) == list.end()) list.push_back(std::move(after));
    if (!list.empty()) graph.try_emplace(*r.id, std::move(list));
  }
  return graph;
}

}  // namespace

bool is_blocked_by_skipped_prerequisite(const std::string& id, const DependencyGraph& graph,
                                        const std::set<std::string>& candidate_ids,
                                        const std::set<std::string>& skipped_ids, std::set<std::string>& path) {
  if (!path.insert(id).second) return false;
  auto entry = graph.find(id);
  bool blocked = false;
  if (entry != graph.end()) {
    for (const auto& prerequisite : entry->second) {
      if (candidate_ids.contains(prerequisite) && skipped_ids.contains(prerequisite)) {
        blocked = true;
        break;
      }
      if (is_blocked_by_skipped_prerequisite(prerequisite, graph, candidate_ids, skipped_ids, path)) {
        blocked = true;
        break;
      }
    }
  }
  path.erase(id);
  return blocked;
}

void order_with_prerequisites(const std::string& id, const std::map<std::string, std::string>& text_of,
                              const DependencyGraph& graph, std::set<std::string>& placed,
                              std::vector<std::string>& order, std::set<std::string>& path,
                              std::set<std::string>& missing) {
  if (placed.contains(id)) return;
  if (!path.insert(id).second) return;
  if (auto entry = graph.find(id); entry != graph.end()) {
    for (const auto& prerequisite : entry->second) {
      if (text_of.contains(prerequisite)) {
        order_with_prerequisites(prerequisite, text_of, graph, placed, order, path, missing);
      } else {
        missing.insert(prerequisite);
      }
    }
  }
  path.erase(id);
  if (placed.insert(id).second) order.push_back(id);
}

QueueHeadSelection select_queue_head_candidates(const std::vector<QueueHeadCandidate>& candidates,
                                                const PrerequisiteMap& prerequisites, bool in_progress_toggled,
                                                const std::set<std::string>& skipped_ids,
                                                const AfterTokenParser& parse_after_token) {
  std::vector<Working> records;
  records.reserve(candidates.size());
  for (const auto& c : candidates) {
    Working r;
    r.normalized_text = strip_in_progress_and_skip_markers(c.text);
    r.id = c.id;
    r.in_progress = has_leading_marker(c.text, kItemInProgressMarker);
    r.selectable = c.eligible && (!c.id || !skipped_ids.contains(*c.id));
    records.push_back(std::move(r));
  }

  QueueHeadSelection selection;
  bool any_in_progress = std::any_of(records.begin(), records.end(), [](const Working& r) { return r.in_progress; });
  if (in_progress_toggled && any_in_progress) {
    std::map<std::string, std::string> text_of;
    for (const auto& r : records)
      if (r.id) text_of.try_emplace(*r.id, r.normalized_text);
    auto graph = build_graph(records, prerequisites, parse_after_token);
    std::set<std::string> placed, missing, in_progress_texts;
    std::vector<std::string> order;
    for (const auto& r : records) {
      if (!r.in_progress) continue;
      if (r.id) {
        std::set<std::string> path;
        order_with_prerequisites(*r.id, text_of, graph, placed, order, path, missing);
      } else {
        in_progress_texts.insert(strip_pin_and_priority_markers(r.normalized_text));
      }
    }
    for (const auto& id : order) selection.heads.push_back(text_of.at(id));
    for (const auto& r : records)
      if (!r.id && in_progress_texts.contains(strip_pin_and_priority_markers(r.normalized_text)))
        selection.heads.push_back(r.normalized_text);
    selection.missing_prerequisites.assign(missing.begin(), missing.end());
    selection.operator_selected = true;
    return selection;
  }

  std::set<std::string> candidate_ids;
  for (const auto& r : records)
    if (r.id) candidate_ids.insert(*r.id);
  auto graph = build_graph(records, prerequisites, parse_after_token);
  for (const auto& r : records) {
    if (!r.selectable) continue;
    std::set<std::string> path;
    if (r.id && is_blocked_by_skipped_prerequisite(*r.id, graph, candidate_ids, skipped_ids, path)) continue;
    selection.heads.push_back(r.normalized_text);
    break;
  }
  return selection;
}

}  // namespace tavrin::document
