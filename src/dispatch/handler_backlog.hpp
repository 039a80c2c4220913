#pragma once
// The backlog and review components.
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

struct UngateCounts {
  uint64_t scanned = 0;
  uint64_t added = 0;
  uint64_t skipped = 0;
};

struct ReviewListItem {
  std::string id;
  std::optional<std::string> gate_type;
  std::vector<std::string> tags;  // left out of JSON when empty
  std::optional<std::string> next;
  std::string summary;
};

Status backlog_command(const Backlog& args);
Status icebox_command(const Icebox& args);
Result<UngateCounts> review_ungate_tasks(const std::string& file);
Result<std::vector<ReviewListItem>> review_list_items(const review::List& args);
// Resolves typed gates under `scope`, else under the project root, else in
// the current folder only; prints the per-file lines and the summary.
Status resolve_gate_command(const std::string& gate_type, const std::optional<std::string>& scope);

}  // namespace tavrin::commands::handlers
