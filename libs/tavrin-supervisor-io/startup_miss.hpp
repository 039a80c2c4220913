#pragma once
// A document's startup-miss record: an agent session started in a pane for
// the document that did not become ready for dispatch in time. Routing,
// sync and the session check treat that pane's start as missed until the
// record is cleared.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "tavrin-base/error.hpp"

namespace tavrin::supervisor {

enum class StartupMissOrigin : uint8_t { kFreshStart, kRoutedTrigger };

struct StartupMiss {
  std::string file;
  std::string pane_id;
  std::string session_id;
  std::string harness;
  uint64_t timestamp = 0;
  StartupMissOrigin origin = StartupMissOrigin::kFreshStart;
  std::optional<std::string> cycle_baseline_id;
  friend bool operator==(const StartupMiss&, const StartupMiss&) = default;
};

// The document's record; none for a document that does not exist, lies
// outside every project, has no events or no record. A stored origin other
// than "fresh_start" and "routed_trigger" fails with "unknown startup-miss
// origin in state.db: <origin>".
Result<std::optional<StartupMiss>> load_startup_miss(const std::filesystem::path& document_path);

// Appends the clearing of the document's record (with the record's pane,
// session and timestamp) when there is one; does nothing otherwise.
Status clear_startup_miss(const std::filesystem::path& document_path);

}  // namespace tavrin::supervisor
