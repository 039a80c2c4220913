#pragma once
// Queue commands and recovery.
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

Status queue_recover_lost_command(const queue::RecoverLost& args);
Status queue_sync(const std::string& file);
Status orphan_queue_head_strike(const std::string& file, const std::string& id);
Status open_id_head_ack(const std::string& file, const std::string& ack_id);
Status queue_consume_ack_text(const std::string& file, const std::string& ack_text);
Status queue_consume_classify(const std::string& file, uint64_t count, bool force_disk);
Status queue_noise_prune(const std::string& file);

}  // namespace tavrin::commands::handlers
