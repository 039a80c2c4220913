#pragma once
// Appending a document's state events to the project's `.tavrin/state.db`
// and reading them back, strictly: one row that does not read fails the
// whole read as an error value naming its event.
//
// Every call opens the database and closes it again. A supervisor-side
// thread may open a cache scope, inside which each document's events are
// read from the database once, until a supervisor append on that thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-sqlite/state_events.hpp"
#include "tavrin-supervisor/document_state_projection.hpp"
#include "tavrin-supervisor/state_fact.hpp"

namespace tavrin::supervisor {

// The controller's appender. True when the row was written, false when the
// event id was stored already.
Result<bool> append_state_backbone_event(const std::filesystem::path& project_root, const StateEvent& event);

// The supervisor-side appender: as above, and it then empties the calling
// thread's cache (also when the insert failed).
Result<bool> append_supervisor_state_event(const std::filesystem::path& project_root, const StateEvent& event);

// Appends a supervisor-side record under "<prefix><document hash>:epoch-<n>"
// with the next epoch for the document's loaded `events`. When the id is
// taken already by another fact, the next epoch is tried; an id that holds
// this very fact counts as recorded. Never reports success for a record
// that was not stored.
Status append_supervisor_record(const std::filesystem::path& project_root, std::string_view prefix,
                                const StateFact& fact, const std::vector<StateEvent>& events);

// Reads each row's payload as a state event; the first one that does not
// read fails with "<label><event_id><suffix>" (the row's own id, so a
// payload that cannot be read at all is still named) over the reason.
Result<std::vector<StateEvent>> decode_state_event_rows(const std::vector<sqlite::StateEventRow>& rows,
                                                        std::string_view label, std::string_view suffix);

// Every stored event of the document, in append order; the database is
// created when missing. A bad row: "parse supervisor state event <event_id>
// from state.db".
Result<std::vector<StateEvent>> load_supervisor_state_events(const std::filesystem::path& project_root,
                                                             std::string_view document_hash);

using SharedStateEvents = std::shared_ptr<const std::vector<StateEvent>>;

// As load_supervisor_state_events, through the thread's cache while a cache
// scope is open; the same list is handed out until the next supervisor
// append on this thread. A failed load is not cached.
Result<SharedStateEvents> load_supervisor_state_cached(const std::filesystem::path& project_root,
                                                       std::string_view document_hash);

// Opens and closes a cache scope on the calling thread; scopes nest.
void enter_supervisor_state_cache_scope();
void leave_supervisor_state_cache_scope();

class SupervisorStateCacheScope {
 public:
  SupervisorStateCacheScope() { enter_supervisor_state_cache_scope(); }
  ~SupervisorStateCacheScope() { leave_supervisor_state_cache_scope(); }
  SupervisorStateCacheScope(const SupervisorStateCacheScope&) = delete;
  SupervisorStateCacheScope& operator=(const SupervisorStateCacheScope&) = delete;
};

// The document's projection folded from its stored events, authority
// observations left out; none when the project has no state database yet
// (nothing is created then) or the document has no events. A bad row:
// "parse state event <event_id>".
Result<std::optional<DocumentStateProjection>> load_document_state_projection_from_db(
    const std::filesystem::path& project_folder, std::string_view document_hash);

}  // namespace tavrin::supervisor
