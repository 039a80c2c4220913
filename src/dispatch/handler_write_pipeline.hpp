#pragma once
// The write pipeline.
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
#include "dispatch/handler_watch_plan_stream.hpp"
#include "tavrin-base/error.hpp"

namespace tavrin::frontmatter {
struct Config;
}

namespace tavrin::commands::handlers {

// Which command asked for the write.
enum class WriteEntry { kWrite = 0, kWriteAndCommit = 1, kRespond = 2 };

// Reads the response text the handler writes.
using StdinReader = Result<std::string> (*)(const std::string& file);

Status run_write_or_finalize(const WriteArgs& args, WriteEntry entry, std::optional<LintLevel> lint, StdinReader read_response);
Status response_checkpoint(const std::string& file, const std::string& text);
Status salient_response_checkpoint(const std::string& file, const std::string& text);

}  // namespace tavrin::commands::handlers
