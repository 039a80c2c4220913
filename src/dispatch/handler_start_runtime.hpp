#pragma once
// The start runtime and the idle watch.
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

#include "commands/value_sets.hpp"
#include "tavrin-base/error.hpp"

namespace tavrin::frontmatter {
struct Config;
}

namespace tavrin::commands::handlers {

// Whether `start` resumes a conversation.
struct ResumeChoice {
  enum class Kind { kFresh, kId, kNoId } kind = Kind::kNoId;
  std::string id;  // kId only
};

struct StartRequest {
  std::string file;
  bool force = false;
  bool route_owned = false;
  RouteOwnedReapPolicy reap_policy = RouteOwnedReapPolicy::kAuto;
  ResumeChoice resume;
};

Status start_runtime(const StartRequest& request);
Result<bool> resume_id_command(const std::string& file, const std::string& id);
Status turn_status_marker(bool active);

}  // namespace tavrin::commands::handlers
