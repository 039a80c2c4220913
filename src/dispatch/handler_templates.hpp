#pragma once
// Templates and patch-back.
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

struct TemplateComponentInfo {
  std::string name;
  std::string mode;
  std::string content;
  uint64_t line = 0;
  std::optional<uint64_t> max_entries;
};

struct TemplateInfoReport {
  bool template_mode = false;
  std::vector<TemplateComponentInfo> components;
};

Result<TemplateInfoReport> template_info_command(const std::string& file);

}  // namespace tavrin::commands::handlers
