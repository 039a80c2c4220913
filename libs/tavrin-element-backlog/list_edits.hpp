#pragma once
// Edits of one tracked-list body: each takes the body text, works on the
// parsed entries and returns new text (or an error, leaving the caller's
// body as it was). Nothing here touches a file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-element-backlog/item_ids.hpp"
#include "tavrin-element-backlog/symptom_key.hpp"
#include "tavrin-element-backlog/tracked_list.hpp"
#include "tavrin-element/component.hpp"

namespace tavrin::backlog {

// Text holding a component marker would open or close a component inside
// the list: "pending <operation>: text must not contain a component marker
// ...". Every edit that writes a person's or agent's text into an item
// refuses it.
Status refuse_marker_in_item_text(std::string_view operation, std::string_view text);

// An id that normalizes to nothing would match every item without an id;
// every by-id edit refuses it with this error.
Status refuse_empty_item_id(std::string_view normalized_id);

struct AddPlacement {
  enum class Kind { Top, Bottom, After, Before };
  Kind kind = Kind::Top;
  std::string anchor;
  static AddPlacement top() { return {Kind::Top, {}}; }
  static AddPlacement bottom() { return {Kind::Bottom, {}}; }
  static AddPlacement after(std::string id) { return {Kind::After, std::move(id)}; }
  static AddPlacement before(std::string id) { return {Kind::Before, std::move(id)}; }
};

struct PendingAddOutcome {
  std::string body;
  std::string id;
  std::optional<SymptomKey> merged_symptom_key;
  bool added = false;
};

Result<PendingAddOutcome> pending_add(std::string_view body, std::string_view text, std::string_view document_key,
                                      ItemState state, const AddPlacement& placement);
struct PendingAddMany {
  std::string body;
  std::vector<PendingAddOutcome> outcomes;
};
Result<PendingAddMany> pending_add_many(std::string_view body, const std::vector<std::string>& texts,
                                        std::string_view document_key, ItemState state);

void insert_tracked_entry(std::vector<TrackedEntry>& entries, std::size_t index, TrackedEntry entry);
void insert_tracked_entry_at_top(std::vector<TrackedEntry>& entries, TrackedEntry entry);
std::optional<std::size_t> find_tracked_item_index(const std::vector<TrackedEntry>& entries, std::string_view id);
std::string insert_item_at_top_of_list(std::string_view body, TrackedEntry entry);
std::string insert_items_after_last_item(std::string_view body, const std::vector<TrackedItem>& items);

struct RemovedItem {
  std::string body;
  TrackedItem item;
};
Result<RemovedItem> remove_tracked_item(std::string_view body, std::string_view id);

struct ResolvedGate {
  std::string body;
  std::vector<std::string> ids;
};
ResolvedGate resolve_typed_gate(std::string_view body, std::string_view gate_type);
std::optional<std::string> sort_items_by_priority(std::string_view body);

Result<std::string> pending_edit(std::string_view body, std::string_view id, std::string_view new_text);
Result<std::string> pending_gate(std::string_view body, std::string_view id);
Result<std::string> pending_ungate(std::string_view body, std::string_view id);
Result<std::string> pending_done(std::string_view body, std::string_view id);

struct ReapOutcome {
  std::string text;
  std::vector<TrackedItem> reaped;
};
Result<ReapOutcome> pending_reap_completed(std::string_view body);

struct CanonicalizeOutcome {
  std::string text;
  bool changed = false;
  std::vector<std::string> dropped;
};
CanonicalizeOutcome canonicalize_tracked_items(std::string_view body, std::string_view id_seed, const UsedIds& used);
std::string canonicalize_tracked_list_component(std::string_view body, std::string_view document_key);

// The first icebox component, or the first backlog or pending component.
Result<element::Component> find_tracked_list_component(std::string_view document_text, bool icebox);
// The first review, icebox, backlog or pending component holding a not-done item with the id.
Result<element::Component> find_item_in_backlog_or_icebox(std::string_view document_text, std::string_view id);
// Normalised ids of the gated review items, in document order.
std::vector<std::string> review_gated_item_ids(std::string_view document_text);

}  // namespace tavrin::backlog
