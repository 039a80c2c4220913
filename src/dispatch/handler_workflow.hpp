#pragma once
// Workflow doctor, autofix and garbage collection.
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

// How old the files of each kind must be before `gc` removes them.
struct GcAgePolicy {
  std::chrono::seconds stale_files{3600};
  std::chrono::seconds stale_sockets{3600};
  std::chrono::seconds stuck_preparing_controllers{0};
};

struct GcCounts {
  uint64_t deleted = 0;
  uint64_t kept = 0;
};

struct LibraryReloadReport {
  uint64_t delivered = 0;
  uint64_t editor_endpoints = 0;
  uint64_t editor_projects = 0;
  uint64_t failed = 0;
  std::string lib_version;
  uint64_t restart_required = 0;
};

Result<GcCounts> gc_state_folder(const std::optional<std::string>& root, bool dry_run, const GcAgePolicy& policy);
Status doctor_command(const Doctor& args);
Status autofix_command(const Autofix& args);
Status cleanup_command(const Cleanup& args);
Status gc_libs_command(const std::optional<std::string>& target_dir);
Result<LibraryReloadReport> reload_editor_library();

}  // namespace tavrin::commands::handlers
