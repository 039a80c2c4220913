#pragma once
// Whole-document operations over the work-list components (queue, backlog,
// pending, review, icebox) and the components that may appear only once.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tavrin-document/component_span.hpp"

namespace tavrin::document {

// The target with the content of its first queue, backlog, pending, review
// and icebox components replaced by the source's first component of the same
// name where they differ. Never fails: an unparsable source gives the target
// unchanged.
std::string sync_tracked_component_contents(std::string_view target, std::string_view source,
                                            const DocumentServices& services);

// The component model's rewrite of one tracked list's body: the in-progress
// marker set on exactly the items whose ids are in the set. Gives the new
// body and whether anything changed.
using InProgressRetargeter =
    std::function<std::pair<std::string, bool>(std::string_view body, const std::set<std::string>& ids)>;

// Applies the retargeter to every review, icebox, backlog and pending
// component; the text and whether any changed, or the parse error.
Result<std::pair<std::string, bool>> retarget_in_progress_markers_in_tracked_components(
    std::string_view text, const std::set<std::string>& ids, const DocumentServices& services,
    const InProgressRetargeter& retarget);

// The components that must exist at most once, grouped by kind ("done",
// "queue", "status", "review", "icebox", "backlog" — pending included —,
// "exchange"), each list in document order; none when the text does not
// parse.
std::optional<std::unordered_map<std::string, std::vector<ComponentSpan>>> group_singleton_components(
    std::string_view text, const DocumentServices& services);

}  // namespace tavrin::document
