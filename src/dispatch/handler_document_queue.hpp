#pragma once
// The document queue and its drain-owner lease.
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

Status claim_drain_owner_lease(const std::string& document_key, const std::string& owner);
Status release_drain_owner_lease(const std::string& document_key);

}  // namespace tavrin::commands::handlers
