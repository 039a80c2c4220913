#pragma once
// Which of a document's stored events may be dropped without changing its
// folded state. The log has no snapshot: every read folds it from the first
// event, so an event may only go when a later event of the same kind and
// record has taken its place and the fold without it is the same.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-supervisor/state_fact.hpp"

namespace tavrin::supervisor {

// The record a fact updates within its kind: the queue head, patch, marker,
// write intent, owner, cycle or candidate it names; empty for kinds that
// update one record of the document.
std::string state_fact_record_key(const StateFact& fact);

// Positions into `events` (the document's events in append order) that may
// be deleted, in ascending order. Only positions marked `eligible` are
// considered, and only those followed by an event of the same kind and
// record key. They are taken kind by kind, and a kind's are taken only when
// the fold of the remaining events, with and without authority
// observations, equals the fold of all of them.
std::vector<size_t> removable_superseded_events(const std::vector<StateEvent>& events,
                                                const std::vector<bool>& eligible, std::string_view document_hash);

}  // namespace tavrin::supervisor
