#include "tavrin-element-backlog/tracked_views.hpp"

#include <algorithm>
#include <array>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-element-backlog/item_ids.hpp"
#include "tavrin-element-backlog/item_tokens.hpp"
#include "tavrin-element-backlog/text_scan.hpp"
#include "tavrin-element/builtin_components.hpp"
#include "tavrin-element/component.hpp"

namespace tavrin::backlog {
namespace {

std::vector<element::Component> components_or_empty(std::string_view text) {
  auto components = element::parse_components(text);
  if (!components) return {};
  return std::move(*components);
}

bool is_due(const TrackedItem& item, std::int64_t today) {
  const auto day = parse_not_before_token(item.text);
  return !day || *day <= today;
}

bool has_enqueue_marker(std::string_view text) {
  const std::string lowered = ascii_lower(text.substr(0, text.find('\n')));
  if (lowered.find(":inbox_tray:") != std::string::npos) return true;
  constexpr std::string_view kStrip = "(),.:;[]";
  for (std::string_view token : split_white_space(lowered)) {
    while (!token.empty() && kStrip.find(token.front()) != std::string_view::npos) token.remove_prefix(1);
    while (!token.empty() && kStrip.find(token.back()) != std::string_view::npos) token.remove_suffix(1);
    for (std::string_view form : {"/enqueue", "*enqueue*", "_enqueue_", "`enqueue`", "**enqueue**", "__enqueue__"})
      if (token == form) return true;
  }
  return false;
}

// First whole-word occurrence of any of `words` in upper-cased `text`.
bool has_whole_word(std::string_view text, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    std::size_t from = 0;
    while (true) {
      const std::size_t at = text.find(word, from);
      if (at == std::string_view::npos) break;
      const bool left = at == 0 || !is_ascii_alnum(text[at - 1]);
      const std::size_t end = at + word.size();
      const bool right = end >= text.size() || !is_ascii_alnum(text[end]);
      if (left && right) return true;
      from = at + 1;
    }
  }
  return false;
}

bool has_phrase(std::string_view text, std::initializer_list<std::string_view> phrases) {
  for (std::string_view phrase : phrases)
    if (text.find(phrase) != std::string_view::npos) return true;
  return false;
}

std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

bool is_item_id_shaped(std::string_view text) { return !text.empty() && all_id_chars(text); }

std::vector<std::string> tracked_item_labels(const std::vector<TrackedItem>& items) {
  std::vector<std::string> labels;
  for (const auto& item : items) labels.push_back(item.id.empty() ? "<missing-id> " + item.text : "#" + item.id);
  return labels;
}

std::string tracked_list_kind(std::string_view component_name) {
  if (component_name == "backlog" || component_name == "pending") return "pending";
  if (component_name == "review") return "review";
  return "icebox";
}

std::string strip_quoted_contents(std::string_view text) {
  std::string out;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!quoted) {
      out.push_back(c);
      if (c == '"') quoted = true;
    } else if (c == '"') {
      out.push_back(c);
      quoted = false;
    } else if (c == '\\') {
      if (i + 1 >= text.size()) break;
      ++i;
    }
  }
  return out;
}

std::vector<std::string> passthrough_lines(const std::vector<TrackedEntry>& entries) {
  std::vector<std::string> lines;
  for (const auto& entry : entries)
    if (!entry.is_item()) lines.push_back(entry.text);
  return lines;
}

std::vector<TrackedItem> done_tracked_items(std::string_view content) {
  std::vector<TrackedItem> done;
  for (auto& item : tracked_items_with_text(content).items)
    if (item.state == ItemState::Done) done.push_back(std::move(item));
  return done;
}

std::optional<std::string_view> backlog_content(std::string_view document_text) {
  for (const auto& component : components_or_empty(document_text))
    if (component.name == "backlog" || component.name == "pending") return component.content(document_text);
  return std::nullopt;
}

std::vector<std::string> collect_backlog_items(std::string_view document_text) {
  std::vector<std::string> ids;
  for (const auto& component : components_or_empty(document_text)) {
    if (component.name != "backlog" && component.name != "pending") continue;
    for (const auto& item : tracked_items_with_text(component.content(document_text)).items)
      if (item.state != ItemState::Done && !item.id.empty()) ids.push_back(item.id);
  }
  return ids;
}

std::pair<std::size_t, std::size_t> review_open_gated_counts(std::string_view document_text) {
  const auto components = components_or_empty(document_text);
  const auto* review = element::find_component(components, "review");
  if (!review) return {0, 0};
  std::size_t open = 0, gated = 0;
  for (const auto& item : tracked_items_with_text(review->content(document_text)).items) {
    if (item.state != ItemState::Done) ++open;
    if (item.state == ItemState::Gated) ++gated;
  }
  return {open, gated};
}

std::optional<std::vector<std::string>> detect_pure_reorder(std::string_view before, std::string_view after) {
  auto ids_of = [](std::string_view content) {
    std::vector<std::string> ids;
    for (const auto& item : tracked_items_with_text(content).items)
      if (!item.id.empty()) ids.push_back(item.id);
    return ids;
  };
  const auto old_ids = ids_of(before);
  const auto new_ids = ids_of(after);
  if (old_ids.size() != new_ids.size()) return std::nullopt;
  const std::set<std::string> old_set(old_ids.begin(), old_ids.end());
  const std::set<std::string> new_set(new_ids.begin(), new_ids.end());
  if (old_set != new_set) return std::nullopt;
  if (old_ids == new_ids) return std::nullopt;
  return new_ids;
}

std::vector<std::string> eligible_items_by_not_before(std::string_view content, std::int64_t today) {
  std::vector<std::string> ids;
  for (const auto& item : tracked_items_only(parse_tracked_items(content)))
    if (item.state == ItemState::Open && !item.id.empty() && is_due(item, today)) ids.push_back(item.id);
  return ids;
}

std::vector<std::string> enqueue_marked_item_ids(std::string_view content, std::int64_t today) {
  std::vector<std::string> ids;
  for (const auto& item : tracked_items_only(parse_tracked_items(content)))
    if (item.state == ItemState::Open && !item.id.empty() && is_due(item, today) && has_enqueue_marker(item.text))
      ids.push_back(item.id);
  return ids;
}

std::optional<StrayTaskLine> next_stray_task_line(std::string_view body, std::size_t& lines_passed) {
  const auto lines = split_lines(body);
  while (lines_passed < lines.size()) {
    const std::string_view raw = lines[lines_passed++];
    if (parse_item_line(raw)) continue;
    const std::string_view line = trim_ws(raw);
    const std::size_t open = line.find("[#");
    if (open == std::string_view::npos) continue;
    const std::size_t close = line.find(']', open + 2);
    if (close == std::string_view::npos || close == open + 2 || !all_id_chars(line.substr(open + 2, close - open - 2)))
      continue;
    const std::string_view before = line.substr(0, open);
    bool checkbox = before.find("[ ]") != std::string_view::npos || before.find("[/]") != std::string_view::npos ||
                    before.find("[x]") != std::string_view::npos || before.find("[X]") != std::string_view::npos;
    if (!checkbox) {
      const std::size_t gate = before.find("[/");
      if (gate != std::string_view::npos) {
        std::string_view rest = before.substr(gate + 2);
        rest = rest.substr(0, rest.find("[/"));
        const std::size_t end = rest.find(']');
        if (end != std::string_view::npos && end > 0) {
          checkbox = true;
          for (char c : rest.substr(0, end))
            if (!is_ascii_alnum(c) && c != '-' && c != '_') checkbox = false;
        }
      }
    }
    if (!checkbox) continue;
    return StrayTaskLine{std::string(line.substr(open + 2, close - open - 2)), std::string(line), lines_passed};
  }
  return std::nullopt;
}

MarkerSync sync_in_progress_markers(std::string_view content, const std::vector<std::string>& ids) {
  std::set<std::string> wanted;
  for (const auto& id : ids) {
    std::string normalized = normalize_item_id(id);
    if (!normalized.empty()) wanted.insert(std::move(normalized));
  }
  auto entries = parse_tracked_items(content);
  bool changed = false;
  for (auto& entry : entries) {
    if (!entry.is_item()) continue;
    auto& item = entry.item;
    const bool mark = item.state != ItemState::Done && !item.id.empty() && wanted.contains(item.id);
    if (item.in_progress != mark) changed = true;
    item.in_progress = mark;
  }
  std::string text = render_tracked_items(entries);
  changed = changed || text != content;
  return {std::move(text), changed};
}

std::pair<std::string, std::vector<std::string>> dedupe_tracked_items(std::string_view content) {
  std::vector<TrackedEntry> kept;
  std::vector<TrackedItem> seen;
  std::vector<std::string> dropped;
  for (auto& entry : parse_tracked_items(content)) {
    if (entry.is_item()) {
      const bool duplicate = std::any_of(seen.begin(), seen.end(), [&](const TrackedItem& other) {
        return other.in_progress == entry.item.in_progress && other.marker == entry.item.marker &&
               other.number == entry.item.number && other.id == entry.item.id && other.state == entry.item.state &&
               other.gate_type == entry.item.gate_type && other.text == entry.item.text &&
               other.continuation == entry.item.continuation;
      });
      if (duplicate) {
        if (std::find(dropped.begin(), dropped.end(), entry.item.id) == dropped.end()) dropped.push_back(entry.item.id);
        continue;
      }
      seen.push_back(entry.item);
    }
    kept.push_back(std::move(entry));
  }
  return {render_tracked_items(kept), dropped};
}

std::pair<std::string, std::vector<TrackedItem>> remove_tracked_items_by_id(std::string_view content,
                                                                            const std::vector<std::string>& ids) {
  if (ids.empty()) return {std::string(content), {}};
  std::set<std::string> wanted;
  for (const auto& id : ids) {
    // An id that normalizes to nothing would take every id-less item.
    std::string normalized = normalize_item_id(id);
    if (!normalized.empty()) wanted.insert(std::move(normalized));
  }
  std::vector<TrackedEntry> kept;
  std::vector<TrackedItem> removed;
  for (auto& entry : parse_tracked_items(content)) {
    if (entry.is_item() && entry.item.state != ItemState::Done && wanted.contains(entry.item.id)) {
      removed.push_back(entry.item);
      continue;
    }
    kept.push_back(std::move(entry));
  }
  return {render_tracked_items(kept), removed};
}

std::optional<std::string> restore_dropped_list_tail(std::string_view old_body, std::string_view new_body) {
  const auto old_entries = parse_tracked_items(old_body);
  auto new_entries = parse_tracked_items(new_body);
  std::vector<std::size_t> old_positions;
  for (std::size_t i = 0; i < old_entries.size(); ++i)
    if (!old_entries[i].is_item() && !is_blank(old_entries[i].text)) old_positions.push_back(i);
  std::vector<std::string> new_texts;
  for (const auto& entry : new_entries)
    if (!entry.is_item() && !is_blank(entry.text)) new_texts.push_back(entry.text);
  const std::size_t k = new_texts.size();
  if (k < 1 || k >= old_positions.size()) return std::nullopt;
  for (std::size_t i = 0; i < k; ++i)
    if (old_entries[old_positions[i]].text != new_texts[i]) return std::nullopt;
  // A new body whose last line lacks its line feed gets one, so the first
  // restored line starts a line of its own.
  if (!new_entries.empty()) {
    auto& last = new_entries.back();
    if (last.is_item()) {
      if (last.item.continuation.empty()) last.ends_with_newline = true;
      else if (last.item.continuation.back() != '\n') last.item.continuation += '\n';
    } else if (!last.text.empty() && last.text.back() != '\n') {
      last.text += '\n';
    }
  }
  for (std::size_t i = old_positions[k]; i < old_entries.size(); ++i) new_entries.push_back(old_entries[i]);
  return render_tracked_items(new_entries);
}

std::vector<std::string> trim_blank_edge_lines(std::vector<std::string> lines) {
  auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !is_blank(l); });
  if (first == lines.end()) return {};
  auto last = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) { return !is_blank(l); });
  return std::vector<std::string>(first, last.base());
}

std::vector<TrackedItem> active_tracked_items(std::string_view document_text) {
  std::vector<TrackedItem> items;
  for (const auto& component : components_or_empty(document_text)) {
    if (!element::is_tracked_list_name(component.name)) continue;
    for (auto& item : tracked_items_with_text(component.content(document_text)).items)
      if (item.state != ItemState::Done) items.push_back(std::move(item));
  }
  return items;
}

bool is_review_or_backlog_component(std::string_view name) {
  return name == "review" || name == "backlog" || name == "pending";
}

std::set<std::string> tracked_component_item_ids(std::string_view document_text, std::string_view name) {
  const bool backlog = name == "backlog" || name == "pending";
  for (const auto& component : components_or_empty(document_text)) {
    const bool match = backlog ? (component.name == "backlog" || component.name == "pending") : component.name == name;
    if (!match) continue;
    std::set<std::string> ids;
    for (const auto& item : tracked_items_with_text(component.content(document_text)).items)
      if (!item.id.empty()) ids.insert(item.id);
    return ids;
  }
  return {};
}

std::map<std::string, std::size_t> tracked_item_counts_by_component(std::string_view document_text) {
  std::map<std::string, std::size_t> counts;
  for (const auto& component : components_or_empty(document_text)) {
    if (component.name == "exchange") continue;
    const std::size_t count = tracked_items_with_text(component.content(document_text)).items.size();
    if (count > 0) counts[component.name] = count;
  }
  return counts;
}

std::vector<ContinuationModeItem> queue_continuation_mode_items(std::string_view body) {
  std::vector<ContinuationModeItem> out;
  for (const auto& item : tracked_items_only(parse_tracked_items(body))) {
    if (item.state != ItemState::Open || item.id.empty()) continue;
    out.push_back({item.id, text_has_bracket_tag(item.text, "clean-session"),
                   text_has_bracket_tag(item.text, "operator-verify"), text_has_bracket_tag(item.text, "focused-cycle")});
  }
  return out;
}

std::vector<TrackedItem> completed_tracked_items(std::string_view document_text) {
  std::vector<TrackedItem> items;
  for (const auto& component : components_or_empty(document_text)) {
    if (!element::is_tracked_list_name(component.name)) continue;
    for (auto& item : done_tracked_items(component.content(document_text))) items.push_back(std::move(item));
  }
  return items;
}

Status pending_reap_check(std::string_view document_text, std::string_view label) {
  auto components = element::parse_components(document_text);
  if (!components)
    return fail(Error("failed to parse " + std::string(label) + " components during pending reap check")
                    .caused_by(components.error().message()));
  const auto completed = completed_tracked_items(document_text);
  if (completed.empty()) return {};
  std::string joined;
  for (const auto& label_text : tracked_item_labels(completed)) joined += (joined.empty() ? "" : ", ") + label_text;
  return fail("pending maintenance left completed tracked items in the " + std::string(label) + ": " + joined);
}

// Words a person writes into an item whose work is not finished; the scan
// matches them as whole words of the item's text (these are the feature's
// data, not notes about this code).
const std::initializer_list<std::string_view> kUnfinishedWorkWords = {
    "PARTIAL", "REMAINING", "REOPENED", "DEFERRED", "BLOCKED", "BLOCKER", "TODO", "WIP", "PARTLY", "FAILING", "FAILED"};

std::optional<std::string> scan_ops_proof_phrases(const TrackedItem& item) {
  if (item.id.empty()) return std::nullopt;
  const std::string scanned = item.text + " " + item.continuation;
  const std::string upper = ascii_upper(scanned);
  const auto completion = {std::string_view("DONE"), std::string_view("SHIPPED"), std::string_view("IMPLEMENTED"),
                           std::string_view("COMPLETE"), std::string_view("COMPLETED")};
  if (!has_whole_word(upper, completion)) return std::nullopt;
  if (has_phrase(upper, {"COULD NOT", "CAN NOT", "CANNOT", "CAN'T", "FALSE CLOSEOUT", "FOLLOW-UP", "FOLLOW UP",
                         "FOLLOWUPS", "NOT DONE", "NOT SHIPPED", "NOT IMPLEMENTED", "SUB-PART", "SUBPART"}) ||
      has_whole_word(upper, kUnfinishedWorkWords) ||
      has_phrase(upper, {"LIVE-VERIFY GATE", "LIVE-VERIFY ONLY", "LIVE VERIFY GATE", "LIVE VERIFY ONLY",
                         "OPERATOR-DRIVE", "OPERATOR DRIVE", "OPERATOR DRIVES", "OPERATOR LIVE-VERIFY",
                         "OPERATOR LIVE VERIFY"}))
    return std::nullopt;
  if (item.state != ItemState::Gated) {
    const std::size_t cut = std::min(upper.find(": "), upper.find(". "));
    std::string lead;
    std::size_t taken = 0;
    for (std::string_view word : split_white_space(std::string_view(upper).substr(0, cut))) {
      if (word.front() == '#') continue;
      if (taken == 4) break;
      lead += (taken ? " " : "") + std::string(word);
      ++taken;
    }
    if (!has_whole_word(lead, completion)) return std::nullopt;
  }
  bool commit = false;
  for (std::size_t i = 0; i < scanned.size();) {
    if (!is_ascii_alnum(scanned[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < scanned.size() && is_ascii_alnum(scanned[end])) ++end;
    const std::string_view run = std::string_view(scanned).substr(i, end - i);
    const bool hex = std::all_of(run.begin(), run.end(), [](char c) {
      return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
    const bool letter = std::any_of(run.begin(), run.end(), [](char c) { return !is_ascii_digit(c); });
    if (run.size() >= 7 && run.size() <= 40 && hex && letter) commit = true;
    i = end;
  }
  const bool ci = has_whole_word(upper, {"CI"}) && has_whole_word(upper, {"GREEN", "PASSED", "PASSING", "SUCCESS",
                                                                        "SUCCEEDED"});
  if (commit && ci) return "commit+ci";
  if (ci) return "ci";
  if (commit) return "commit";
  return std::nullopt;
}

std::vector<OpsProofCandidate> open_items_with_ops_proof(std::string_view body) {
  std::vector<OpsProofCandidate> out;
  for (const auto& item : tracked_items_with_text(body).items) {
    if (item.state == ItemState::Done) continue;
    if (auto proof = scan_ops_proof_phrases(item)) out.push_back({item.id, *proof});
  }
  return out;
}

std::string malformed_checklist_guard_message(const std::vector<std::string>& lines) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) joined += (i ? "; " : "") + lines[i];
  return "[session-check] INTERRUPTED: malformed tracked checklist item(s) in live backlog/icebox: " + joined +
         ". Repair the checklist prefix before closeout so pending guards can prove the item state";
}

std::string malformed_item_finding_text(const MalformedItemFinding& finding) {
  return finding.component + " #" + finding.id + " (line " + std::to_string(finding.line_number) +
         "): " + finding.line;
}

}  // namespace tavrin::backlog
