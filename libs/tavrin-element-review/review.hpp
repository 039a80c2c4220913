#pragma once
// The review component: work gated out of the backlog that waits for
// validation. Its creation below the backlog, its lookup, and the compact
// triage entries of its gated items.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-element-backlog/tracked_list.hpp"
#include "tavrin-element/component.hpp"

namespace tavrin::review {

inline constexpr std::string_view kReviewBlock = "\n## Review\n\n<!-- agent:review -->\n<!-- /agent:review -->\n";

Result<std::optional<element::Component>> find_review_component(std::string_view text);
struct ReviewInsertion {
  std::string text;
  element::Component review;
};
Result<ReviewInsertion> insert_review_component(std::string_view text);
std::set<std::string> gated_review_item_ids(std::string_view text);

struct ReviewListEntry {
  std::string id;
  std::optional<std::string> gate_type;
  std::vector<std::string> tags;
  std::optional<std::string> next;
  std::string summary;
  friend bool operator==(const ReviewListEntry&, const ReviewListEntry&) = default;
};
enum class NextFilter { Any, HasNext, NoNext };
struct ReviewListFilter {
  std::optional<std::string> gate_type;
  std::optional<std::string> tag;
  NextFilter next = NextFilter::Any;
};

// The first n Unicode scalar values and "…" when the text is longer.
std::string truncate_chars(std::string_view text, std::size_t n);
Result<std::vector<ReviewListEntry>> review_list_entries(std::string_view document_text,
                                                         const ReviewListFilter& filter);
std::string render_review_list_text(const std::vector<ReviewListEntry>& entries);
std::string render_review_list_json(const std::vector<ReviewListEntry>& entries);

struct ReviewTakeOutcome {
  std::string text;
  std::vector<backlog::TrackedItem> taken;
};
// Takes every item with the id out of the first review component; the rest
// of the list is put in canonical form with `id_seed`.
Result<ReviewTakeOutcome> take_review_items(std::string_view document_text, std::string_view id,
                                            std::string_view id_seed);

// "[recommended] Ungate review item #<id> — validate and move to done"
std::string ungate_task_text(std::string_view id);

}  // namespace tavrin::review
