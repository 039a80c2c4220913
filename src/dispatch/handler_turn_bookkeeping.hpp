#pragma once
// Turn bookkeeping and the closeout recovery.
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

#include "tavrin-base/error.hpp"

namespace tavrin::frontmatter {
struct Config;
}

namespace tavrin::commands::handlers {

// The kinds of closeout drift, in their fixed order.
enum class CloseoutRecoveryKind {
  kClean, kOpenCycle, kMissingResponseBody, kDirectResponsePatchback, kEscapedTemplatePatch, kBoundaryOnlyDrift,
  kNestedParentPointerStale, kOpenEmptyPreflight, kQueueMetadataDrift, kRecoveryProjectionVisibleDrift,
  kUnsafeUserContentDrift,
};

struct CloseoutRecoveryReport {
  enum class Outcome { kClean, kApplied, kNotApplied } outcome = Outcome::kClean;
  CloseoutRecoveryKind kind = CloseoutRecoveryKind::kClean;
  std::string detail;   // kApplied
  std::string reason;   // kNotApplied
  std::string command;  // kNotApplied
};

Result<CloseoutRecoveryReport> closeout_recovery_retire_stale_capture(const std::string& file);

}  // namespace tavrin::commands::handlers
