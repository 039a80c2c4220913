#pragma once
// The view of tracked-list items (review, icebox, backlog, pending) that the
// projections of this library read, and read-only queries over them. Items
// are read by the backlog code; callers hand its reader in.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tavrin-document/component_span.hpp"

namespace tavrin::document {

enum class TrackedItemState { Open, Gated, Done };

struct TrackedItemView {
  std::string id;  // the `[#id]` text as written; empty without one
  TrackedItemState state = TrackedItemState::Open;
};

struct TrackedListServices {
  // The items of a tracked list component's content, in list order (the
  // backlog code's `tracked_items_with_text`).
  std::function<std::vector<TrackedItemView>(std::string_view content)> items_of;
  // An id trimmed, without leading "#", ASCII lower-cased (the component
  // model's `normalize_item_id`).
  std::function<std::string(std::string_view id)> normalize_item_id;
};

// The ids (as written; empty for items without one) of every open or gated
// item of the review, icebox, backlog and pending components, in document
// order; empty when the components do not parse.
std::vector<std::string> collect_tracked_items(std::string_view text, const DocumentServices& services,
                                               const TrackedListServices& lists);

// The normalized, non-empty ids of the open review items.
std::unordered_set<std::string> open_review_item_ids(std::string_view text, const DocumentServices& services,
                                                     const TrackedListServices& lists);

// The id of the only open review item (possibly empty), when exactly one
// review item is open across all review components.
std::optional<std::string> sole_open_review_item_id(std::string_view text, const DocumentServices& services,
                                                    const TrackedListServices& lists);

// Whether any tracked list holds a Done item.
bool any_tracked_item_done(std::string_view text, const DocumentServices& services, const TrackedListServices& lists);

bool is_tracked_list_name(std::string_view name);

}  // namespace tavrin::document
