#include "tavrin-element-backlog/tracked_audits.hpp"

#include <unordered_set>

#include "tavrin-element-backlog/item_ids.hpp"
#include "tavrin-element-backlog/tracked_list.hpp"
#include "tavrin-element-backlog/tracked_views.hpp"
#include "tavrin-element/builtin_components.hpp"
#include "tavrin-element/code_ranges.hpp"

namespace tavrin::backlog {
namespace {

struct Line {
  std::size_t start;
  std::size_t end;  // past the line feed
  std::string_view text;  // without the line feed
};

std::vector<Line> document_lines(std::string_view text) {
  std::vector<Line> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t nl = text.find('\n', at);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    lines.push_back({at, end, text.substr(at, (nl == std::string_view::npos ? text.size() : nl) - at)});
    at = end;
  }
  return lines;
}

bool overlaps_any(const Line& line, const std::vector<element::ByteRange>& ranges) {
  for (const auto& range : ranges)
    if (line.start < range.end && range.start < line.end) return true;
  return false;
}

}  // namespace

Result<BacklogShadowAudit> audit_backlog_shadow_items(std::string_view document_text) {
  const auto components = TAVRIN_TRY(element::parse_components_or_error(document_text));
  BacklogShadowAudit audit;
  const element::Component* live = nullptr;
  for (const auto& component : components) {
    if (component.name == "backlog" || component.name == "pending") {
      live = &component;
      break;
    }
  }
  if (!live) return audit;
  std::unordered_set<std::string> live_open;
  for (const auto& item : tracked_items_with_text(live->content(document_text)).items)
    if (!item.id.empty() && item.state != ItemState::Done) live_open.insert(item.id);
  std::vector<element::ByteRange> excluded;
  for (const auto& component : components)
    if (element::is_tracked_list_name(component.name) || component.name == "queue" || component.name == "exchange")
      excluded.push_back({component.open_start, component.close_end});
  const auto code = element::find_code_ranges(document_text);
  std::unordered_set<std::string> seen;
  std::size_t number = 0;
  for (const auto& line : document_lines(document_text)) {
    ++number;
    if (overlaps_any(line, excluded) || overlaps_any(line, code)) continue;
    auto item = parse_item_line(line.text);
    if (!item || item->id.empty() || item->state == ItemState::Done) continue;
    if (!seen.insert(item->id).second) continue;
    ShadowFinding finding{item->id, item->text, number};
    (live_open.contains(item->id) ? audit.also_outside : audit.only_outside).push_back(std::move(finding));
  }
  return audit;
}

std::string format_shadow_findings(const std::vector<ShadowFinding>& findings) {
  std::string out;
  for (const auto& finding : findings)
    out += (out.empty() ? "#" : ", #") + finding.id + " (line " + std::to_string(finding.line) + ")";
  return out;
}

Result<std::vector<ReplayFinding>> audit_backlog_replay(std::string_view current, std::string_view earlier,
                                                        const std::set<std::string>& settled_ids,
                                                        const std::set<std::string>& done_ids) {
  const auto earlier_components = TAVRIN_TRY(element::parse_components_or_error(earlier));
  std::vector<ReplayFinding> earlier_open;
  for (const auto& component : earlier_components) {
    if (component.name != "backlog" && component.name != "pending") continue;
    for (const auto& item : tracked_items_with_text(component.content(earlier)).items)
      if (!item.id.empty() && item.state != ItemState::Done) earlier_open.push_back({item.id, item.text});
    break;
  }
  if (earlier_open.empty()) return earlier_open;
  const auto components = TAVRIN_TRY(element::parse_components_or_error(current));
  std::unordered_set<std::string> present(done_ids.begin(), done_ids.end());
  std::vector<element::ByteRange> lists;
  for (const auto& component : components) {
    if (component.name == "done") {
      for (const auto& id : collect_bracket_ids(component.content(current))) present.insert(id);
    } else if (element::is_tracked_list_name(component.name)) {
      lists.push_back({component.open_start, component.close_end});
      for (const auto& item : tracked_items_with_text(component.content(current)).items)
        if (!item.id.empty()) present.insert(item.id);
    }
  }
  const auto code = element::find_code_ranges(current);
  for (const auto& line : document_lines(current)) {
    if (overlaps_any(line, lists) || overlaps_any(line, code)) continue;
    if (auto item = parse_item_line(line.text); item && !item->id.empty()) present.insert(item->id);
  }
  std::vector<ReplayFinding> findings;
  for (auto& item : earlier_open)
    if (!settled_ids.contains(item.id) && !present.contains(item.id)) findings.push_back(std::move(item));
  return findings;
}

std::string format_replay_findings(const std::vector<ReplayFinding>& findings) {
  std::string out;
  for (const auto& finding : findings) out += (out.empty() ? "#" : ", #") + finding.id;
  return out;
}

std::vector<MalformedTrackedLine> find_malformed_tracked_lines(std::string_view document_text,
                                                               const std::vector<element::Component>& components) {
  std::vector<MalformedTrackedLine> out;
  for (const auto& component : components) {
    if (!element::is_tracked_list_name(component.name)) continue;
    const std::string_view content = component.content(document_text);
    std::size_t cursor = 0;
    while (auto stray = next_stray_task_line(content, cursor))
      out.push_back({component.name, stray->id, stray->line, stray->line_number});
  }
  return out;
}

}  // namespace tavrin::backlog
