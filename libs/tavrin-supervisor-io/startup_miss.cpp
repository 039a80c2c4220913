#include "tavrin-supervisor-io/startup_miss.hpp"

#include "tavrin-document-io/document_paths.hpp"
#include "tavrin-supervisor-io/state_event_log.hpp"
#include "tavrin-supervisor/state_fold.hpp"
#include "tavrin-supervisor/supervisor_record_epoch.hpp"

namespace fs = std::filesystem;

namespace tavrin::supervisor {

namespace {

struct LoadedRecord {
  fs::path project_root;
  std::string document_hash;
  SharedStateEvents events;
  StartupMissProjection record;
};

// The document's record with what it was folded from; none when there is
// no record to be had.
Result<std::optional<LoadedRecord>> load_record(const fs::path& document_path) {
  std::error_code ec;
  fs::path canonical = fs::canonical(document_path, ec);
  if (ec) return std::optional<LoadedRecord>();
  auto root = document::find_project_root(canonical);
  if (!root) return std::optional<LoadedRecord>();
  std::string hash = TAVRIN_TRY(document::document_hash_for_path(canonical));
  SharedStateEvents events = TAVRIN_TRY(load_supervisor_state_cached(*root, hash));
  auto projection = project_document_events(*events, hash);
  if (!projection || !projection->supervisor.startup_miss) return std::optional<LoadedRecord>();
  return std::optional<LoadedRecord>(
      LoadedRecord{*root, std::move(hash), std::move(events), std::move(*projection->supervisor.startup_miss)});
}

Result<StartupMissOrigin> decode_origin(const std::string& origin) {
  if (origin == "fresh_start") return StartupMissOrigin::kFreshStart;
  if (origin == "routed_trigger") return StartupMissOrigin::kRoutedTrigger;
  return fail("unknown startup-miss origin in state.db: " + origin);
}

}  // namespace

Result<std::optional<StartupMiss>> load_startup_miss(const fs::path& document_path) {
  auto loaded = TAVRIN_TRY(load_record(document_path));
  if (!loaded) return std::optional<StartupMiss>();
  StartupMissProjection& r = loaded->record;
  StartupMissOrigin origin = TAVRIN_TRY(decode_origin(r.origin));
  return std::optional<StartupMiss>(StartupMiss{std::move(r.file), std::move(r.pane_id), std::move(r.session_id),
                                                std::move(r.harness), r.timestamp, origin,
                                                std::move(r.cycle_baseline_id)});
}

Status clear_startup_miss(const fs::path& document_path) {
  auto loaded = TAVRIN_TRY(load_record(document_path));
  if (!loaded) return {};
  StateFact clearing{StartupMissCleared{.document_hash = loaded->document_hash,
                                        .pane_id = loaded->record.pane_id,
                                        .session_id = loaded->record.session_id,
                                        .timestamp = loaded->record.timestamp}};
  return append_supervisor_record(loaded->project_root, kStartupMissClearedPrefix, clearing, *loaded->events);
}

}  // namespace tavrin::supervisor
