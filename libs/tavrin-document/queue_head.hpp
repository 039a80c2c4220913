#pragma once
// Which queue prompt runs next. Normally the first eligible prompt that is
// not blocked by a skipped prompt (directly or through its prerequisites);
// when the person placed or removed an in-progress marker this turn, the
// marked prompts instead, each preceded by the prerequisites that must run
// before it.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::document {

struct QueueHeadCandidate {
  std::string text;               // the prompt's item text, markers included
  std::optional<std::string> id;  // its `[#id]`, normalized by the caller
  bool eligible = false;          // a live prompt that may run
};

struct QueueHeadSelection {
  std::vector<std::string> heads;               // normalized prompt texts
  std::vector<std::string> missing_prerequisites;  // sorted; operator selection only
  bool operator_selected = false;

  friend bool operator==(const QueueHeadSelection&, const QueueHeadSelection&) = default;
};

using PrerequisiteMap = std::map<std::string, std::vector<std::string>>;
using DependencyGraph = std::map<std::string, std::vector<std::string>>;

// The prerequisite ids an item text names with `after=` tokens (the backlog
// code's `parse_after_token`).
using AfterTokenParser = std::function<std::vector<std::string>(std::string_view item_text)>;

QueueHeadSelection select_queue_head_candidates(const std::vector<QueueHeadCandidate>& candidates,
                                                const PrerequisiteMap& prerequisites, bool in_progress_toggled,
                                                const std::set<std::string>& skipped_ids,
                                                const AfterTokenParser& parse_after_token);

// Whether `id` depends, directly or through other prompts, on a skipped
// candidate. `path` holds the ids of the current chain (cycles end there).
bool is_blocked_by_skipped_prerequisite(const std::string& id, const DependencyGraph& graph,
                                        const std::set<std::string>& candidate_ids,
                                        const std::set<std::string>& skipped_ids, std::set<std::string>& path);

// Appends `id` to `order` after its prerequisites (depth first); a
// prerequisite without a text goes to `missing`.
void order_with_prerequisites(const std::string& id, const std::map<std::string, std::string>& text_of,
                              const DependencyGraph& graph, std::set<std::string>& placed,
                              std::vector<std::string>& order, std::set<std::string>& path,
                              std::set<std::string>& missing);

}  // namespace tavrin::document
