#pragma once
// Watch, plan and stream.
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
#include "tavrin-frontmatter/value_sets.hpp"

namespace tavrin::frontmatter {
struct Config;
}

namespace tavrin::commands::handlers {

// The lint dialect level a write or stream run is held to.
using LintLevel = frontmatter::LintDialectMode;

struct StreamOptions {
  std::string file;
  uint64_t interval_ms = 200;
  std::optional<std::string> agent;
  std::optional<std::string> model;
  bool no_git = false;
  std::optional<LintLevel> lint;
  const frontmatter::Config* config = nullptr;
};

// Shared by a stream run and its workers.
struct StreamGeneration {};

Status stop_watch_daemon();
Status watch_daemon_status();
Status watch_command(uint64_t debounce, uint32_t max_cycles);
Status plan_command(const std::string& file);
Status stream_generation_start(const StreamOptions& options, std::shared_ptr<StreamGeneration> generation);

}  // namespace tavrin::commands::handlers
