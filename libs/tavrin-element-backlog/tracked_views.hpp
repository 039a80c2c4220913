#pragma once
// Read-only views and small rewrites of tracked lists that the queue,
// preflight, session check and status code ask of a document.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-element-backlog/tracked_list.hpp"

namespace tavrin::backlog {

// --- single items ---
bool is_item_id_shaped(std::string_view text);
std::vector<std::string> tracked_item_labels(const std::vector<TrackedItem>& items);
// "pending" for backlog/pending, "review", otherwise "icebox".
std::string tracked_list_kind(std::string_view component_name);
std::string strip_quoted_contents(std::string_view text);

// --- list views ---
std::vector<std::string> passthrough_lines(const std::vector<TrackedEntry>& entries);
std::vector<TrackedItem> done_tracked_items(std::string_view content);
std::optional<std::string_view> backlog_content(std::string_view document_text);
std::vector<std::string> collect_backlog_items(std::string_view document_text);
std::pair<std::size_t, std::size_t> review_open_gated_counts(std::string_view document_text);
std::optional<std::vector<std::string>> detect_pure_reorder(std::string_view before, std::string_view after);

// Open items with an id that are due on `today` (days since 1970-01-01).
std::vector<std::string> eligible_items_by_not_before(std::string_view content, std::int64_t today);
std::vector<std::string> enqueue_marked_item_ids(std::string_view content, std::int64_t today);

struct StrayTaskLine {
  std::string id;
  std::string line;
  std::size_t line_number = 0;
};
// Advances `lines_passed` over `body` to the next line that carries a
// checkbox and an id tag but is not an item line.
std::optional<StrayTaskLine> next_stray_task_line(std::string_view body, std::size_t& lines_passed);

// --- rewrites ---
struct MarkerSync {
  std::string text;
  bool changed = false;
};
MarkerSync sync_in_progress_markers(std::string_view content, const std::vector<std::string>& ids);
std::pair<std::string, std::vector<std::string>> dedupe_tracked_items(std::string_view content);
std::pair<std::string, std::vector<TrackedItem>> remove_tracked_items_by_id(std::string_view content,
                                                                            const std::vector<std::string>& ids);
std::optional<std::string> restore_dropped_list_tail(std::string_view old_body, std::string_view new_body);
std::vector<std::string> trim_blank_edge_lines(std::vector<std::string> lines);

// --- lookups over a document ---
std::vector<TrackedItem> active_tracked_items(std::string_view document_text);
bool is_review_or_backlog_component(std::string_view name);
std::set<std::string> tracked_component_item_ids(std::string_view document_text, std::string_view name);
std::map<std::string, std::size_t> tracked_item_counts_by_component(std::string_view document_text);
struct ContinuationModeItem {
  std::string id;
  bool clean_session = false;
  bool operator_verify = false;
  bool focused_cycle = false;
  friend bool operator==(const ContinuationModeItem&, const ContinuationModeItem&) = default;
};
std::vector<ContinuationModeItem> queue_continuation_mode_items(std::string_view body);

// --- completion checks ---
std::vector<TrackedItem> completed_tracked_items(std::string_view document_text);
Status pending_reap_check(std::string_view document_text, std::string_view label);
// "commit+ci", "ci" or "commit" when an open or gated item claims completion with evidence.
std::optional<std::string> scan_ops_proof_phrases(const TrackedItem& item);
struct OpsProofCandidate {
  std::string id;
  std::string proof;
  friend bool operator==(const OpsProofCandidate&, const OpsProofCandidate&) = default;
};
std::vector<OpsProofCandidate> open_items_with_ops_proof(std::string_view body);
std::string malformed_checklist_guard_message(const std::vector<std::string>& lines);
struct MalformedItemFinding {
  std::string component;
  std::string id;
  std::string line;
  std::size_t line_number = 0;
};
std::string malformed_item_finding_text(const MalformedItemFinding& finding);

}  // namespace tavrin::backlog
