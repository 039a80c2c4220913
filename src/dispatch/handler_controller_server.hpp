#pragma once
// The project controller server and its command plane.
// The dispatch reaches this subsystem through these calls; until the subsystem
// is built each answers that its command is not available in this build.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/records.hpp"
#include "tavrin-base/error.hpp"

namespace tavrin::frontmatter {
struct Config;
}

namespace tavrin::commands::handlers {

struct EditorRegistration {
  std::string document_hash;
  uint64_t pid = 0;
  std::string path;
  std::string editor_id;
  std::string editor_kind;
  std::string editor_version;
  std::vector<std::string> capabilities;
  uint64_t timestamp_ms = 0;
};

struct ReliableSyncStatusReport {
  std::vector<std::string> plane_open_docs;
  std::vector<std::pair<std::string, std::string>> plane_open_paths;  // hash, path
  std::vector<std::string> plane_live_docs;
  std::vector<EditorRegistration> registrations;
  std::vector<std::string> registry_open_docs;
  std::vector<std::pair<std::string, std::vector<uint64_t>>> per_doc_pids;  // hash, pids
};

struct ControllerReapCounts {
  uint64_t terminated = 0;
  uint64_t kept = 0;
};

struct RecycleCounts {
  uint64_t marked = 0;
  uint64_t skipped = 0;
};

Status controller_status_command(const controller::Status& args);
Status controller_serve_command(const controller::Serve& args);
Status controller_launch_detached(const controller::LaunchDetached& args);
Status operator_shutdown(const std::optional<std::string>& project_root);
Status controller_restart(const std::optional<std::string>& project_root, bool force);
Result<ReliableSyncStatusReport> reliable_sync_status_query(const std::string& project_root);
Result<uint64_t> stale_preparing_controller_secs();
Result<ControllerReapCounts> reap_stale_preparing_controllers(const std::string& root, uint64_t grace_secs, bool dry_run, std::string_view label);
Result<ControllerReapCounts> reap_orphaned_preparing_controllers(const std::string& root, uint64_t grace_secs, bool dry_run, std::string_view label);
Result<RecycleCounts> recycle_controllers_after_install(bool force);
Result<RecycleCounts> fanout_supervisor_recycle_requests(bool force);
Result<bool> controller_recycle(const std::string& root, bool force);

}  // namespace tavrin::commands::handlers
