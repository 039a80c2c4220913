#pragma once
// Reports and status: the operations log, the command catalogue and the operator views.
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

// One queue control request of `admin queue`.
struct AdminQueueRequest {
  std::optional<std::string> document;
  std::string action;  // "pause", "resume" or "drain"
  std::optional<std::string> project_root;
  std::optional<uint64_t> observed_generation;
  std::optional<std::string> reason;
  std::optional<std::string> until_id;
  bool json = false;
};

Status ops_summary_command(const ops::Summary& args);
Status ops_diagnose_command(const ops::Diagnose& args);
Status verify_op_capture_command(const std::string& file, bool expect_cafe_demo);
Status commands_command();
Status admin_inspect_command(const admin::Inspect& args);
Status admin_list_command(const std::optional<std::string>& project_root, bool json);
Status admin_detect_command(const std::optional<std::string>& project_root, bool json);
Status admin_dashboard_command(const admin::Dashboard& args);
Status admin_queue_command(const AdminQueueRequest& request);
Status admin_reap_command(const std::optional<std::string>& project_root, const std::string& reason, bool json);
Status admin_reap_actor_command(const admin::Reap& args);
Status admin_handoff_command(const admin::Handoff& args);
Status admin_repair_projection_command(const admin::RepairProjection& args);

}  // namespace tavrin::commands::handlers
