#include "tavrin-supervisor-io/state_event_log.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "tavrin-sqlite/state_db.hpp"
#include "tavrin-supervisor/state_fold.hpp"
#include "tavrin-supervisor/supervisor_record_epoch.hpp"

namespace fs = std::filesystem;

namespace tavrin::supervisor {

namespace {

// How many taken ids an append steps past before it gives up.
constexpr int kMaxEpochAttempts = 64;

// The per-thread cache of loaded events. Active while a scope is open.
struct SupervisorStateCache {
  using Key = std::pair<fs::path, std::string>;
  std::optional<std::map<Key, SharedStateEvents>> entries;
  uint64_t depth = 0;
};

SupervisorStateCache& thread_cache() {
  thread_local SupervisorStateCache cache;
  return cache;
}

void reset_thread_cache() {
  auto& cache = thread_cache();
  if (cache.entries) cache.entries->clear();
}

Result<bool> append_state_event(const fs::path& project_root, const StateEvent& event,
                                std::string_view serialize_context) {
  sqlite::Connection connection =
      TAVRIN_TRY(sqlite::open_and_init_state_db(project_root, sqlite::kStateDbBusyTimeout));
  return sqlite::insert_state_event(connection, event, serialize_context);
}

// Whether the stored row under the event's id holds the event's fact.
Result<bool> stored_fact_matches(const fs::path& project_root, const StateEvent& event) {
  sqlite::Connection connection =
      TAVRIN_TRY(sqlite::open_and_init_state_db(project_root, sqlite::kStateDbBusyTimeout));
  auto row = TAVRIN_TRY(sqlite::select_state_event_by_event_id(connection, event.event_id));
  // Pruned between the insert and this read: the id is free again.
  if (!row) return false;
  auto stored = read_state_event(row->payload_json);
  return stored && stored->fact == event.fact;
}

}  // namespace

Result<bool> append_state_backbone_event(const fs::path& project_root, const StateEvent& event) {
  return append_state_event(project_root, event, "serialize state backbone event");
}

Result<bool> append_supervisor_state_event(const fs::path& project_root, const StateEvent& event) {
  auto inserted = append_state_event(project_root, event, "serialize supervisor state event");
  reset_thread_cache();
  return inserted;
}

Status append_supervisor_record(const fs::path& project_root, std::string_view prefix, const StateFact& fact,
                                const std::vector<StateEvent>& events) {
  const std::string_view document_hash = statefact_document_hash(fact);
  uint64_t epoch = next_supervisor_record_epoch(events, prefix, document_hash);
  for (int attempt = 0; attempt < kMaxEpochAttempts; ++attempt) {
    StateEvent event{supervisor_record_event_id(prefix, document_hash, epoch), std::nullopt, fact};
    if (TAVRIN_TRY(append_supervisor_state_event(project_root, event))) return {};
    if (TAVRIN_TRY(stored_fact_matches(project_root, event))) return {};
    // Another writer took the id: go on from what the log holds now.
    if (epoch == std::numeric_limits<uint64_t>::max()) break;
    auto current = TAVRIN_TRY(load_supervisor_state_events(project_root, document_hash));
    epoch = std::max(epoch + 1, next_supervisor_record_epoch(current, prefix, document_hash));
  }
  return fail(fmt::format("no free event id for {}{}: every epoch tried holds another record", prefix,
                          document_hash));
}

Result<std::vector<StateEvent>> decode_state_event_rows(const std::vector<sqlite::StateEventRow>& rows,
                                                        std::string_view label, std::string_view suffix) {
  std::vector<StateEvent> events;
  events.reserve(rows.size());
  for (const auto& row : rows) {
    auto event = read_state_event(row.payload_json);
    if (!event) return fail(std::move(event).error().context(fmt::format("{}{}{}", label, row.event_id, suffix)));
    events.push_back(std::move(*event));
  }
  return events;
}

Result<std::vector<StateEvent>> load_supervisor_state_events(const fs::path& project_root,
                                                             std::string_view document_hash) {
  sqlite::Connection connection =
      TAVRIN_TRY(sqlite::open_and_init_state_db(project_root, sqlite::kStateDbBusyTimeout));
  auto rows = TAVRIN_TRY(sqlite::select_state_event_rows(connection, std::string(document_hash)));
  return decode_state_event_rows(rows, "parse supervisor state event ", " from state.db");
}

Result<SharedStateEvents> load_supervisor_state_cached(const fs::path& project_root, std::string_view document_hash) {
  auto& cache = thread_cache();
  if (!cache.entries)
    return std::make_shared<const std::vector<StateEvent>>(
        TAVRIN_TRY(load_supervisor_state_events(project_root, document_hash)));
  SupervisorStateCache::Key key{project_root, std::string(document_hash)};
  if (auto found = cache.entries->find(key); found != cache.entries->end()) return found->second;
  auto loaded = std::make_shared<const std::vector<StateEvent>>(
      TAVRIN_TRY(load_supervisor_state_events(project_root, document_hash)));
  cache.entries->try_emplace(std::move(key), loaded);
  return loaded;
}

void enter_supervisor_state_cache_scope() {
  auto& cache = thread_cache();
  if (!cache.entries) cache.entries.emplace();
  ++cache.depth;
}

void leave_supervisor_state_cache_scope() {
  auto& cache = thread_cache();
  if (!cache.entries) return;
  if (--cache.depth == 0) cache.entries.reset();
}

Result<std::optional<DocumentStateProjection>> load_document_state_projection_from_db(const fs::path& project_folder,
                                                                                      std::string_view document_hash) {
  auto rows = TAVRIN_TRY(sqlite::load_document_cycle_events_from_db(project_folder, document_hash));
  if (!rows) return std::optional<DocumentStateProjection>();
  auto events = TAVRIN_TRY(decode_state_event_rows(*rows, "parse state event ", ""));
  return project_document_events(events, document_hash);
}

}  // namespace tavrin::supervisor
