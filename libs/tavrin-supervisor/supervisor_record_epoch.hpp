#pragma once
// Event ids of the supervisor-side records (startup misses, their clearing,
// recycle requests): "<prefix><document hash>:epoch-<n>".
//
// The epoch must never repeat an id already used for the document: an
// appender would silently keep the old row. Counting the document's events
// alone does not ensure that once old events are pruned, so the epoch also
// steps past the highest one recorded under the prefix.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-supervisor/state_fact.hpp"

namespace tavrin::supervisor {

inline constexpr std::string_view kStartupMissClearedPrefix = "startup-miss-cleared:";
inline constexpr std::string_view kStartupMissRecordedPrefix = "startup-miss-recorded:";
inline constexpr std::string_view kSupervisorRecycleRequestedPrefix = "supervisor-recycle-requested:";

std::string supervisor_record_event_id(std::string_view prefix, std::string_view document_hash, uint64_t epoch);

// One above the larger of the document's distinct events and the highest
// epoch of an id under `prefix` for the document; stays at the largest
// value instead of wrapping.
uint64_t next_supervisor_record_epoch(const std::vector<StateEvent>& events, std::string_view prefix,
                                      std::string_view document_hash);

}  // namespace tavrin::supervisor
