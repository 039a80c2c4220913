#pragma once
// The fold: a document's state events, oldest first, applied one by one to
// a fresh `DocumentStateProjection`. Pure and order-sensitive; it never
// fails. Facts that arrive stale are refused, some of them with an entry in
// `rejected_stale_events` (who refused, for whom), the rest silently.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-supervisor/document_state_projection.hpp"
#include "tavrin-supervisor/state_fact.hpp"

namespace tavrin::supervisor {

// The projection the fold starts from: only `document_hash` is set.
DocumentStateProjection new_document_state_projection(std::string_view document_hash);

// Folds one fact into the projection. The fact's own document hash is not
// compared with the projection's; callers select the document's events.
void apply_state_fact(DocumentStateProjection& projection, const StateFact& fact);

// The document's events (repeats of an event id dropped, first one kept)
// folded in list order; none when the list holds no event of the document.
std::optional<DocumentStateProjection> project_document_events(const std::vector<StateEvent>& events,
                                                               std::string_view document_hash);

// Projections of many documents built from one stream of events.
struct DocumentProjectionMap {
  std::map<std::string, DocumentStateProjection, std::less<>> projections;
  std::set<std::string, std::less<>> seen_event_ids;
};

// Folds the event into its document's projection (created with the
// document's first event); an event id seen before changes nothing.
void project_event_into_document_map(DocumentProjectionMap& map, const StateEvent& event);

// The outcome key of an editor patch outcome:
// "tavrin-editor:<patch id>:<generation>:<applied|rejected>".
std::string editor_patch_outcome_key(std::string_view patch_id, uint64_t actor_generation, PatchOutcome outcome);

// True when some pending write carries a captured response that no terminal
// closeout proof clears, whose body is already in the write's target and
// whose target the latest authority does not hold yet: opening another
// cycle then would strand that response.
bool pending_write_blocks_new_cycle(const DocumentStateProjection& projection);

}  // namespace tavrin::supervisor
