#pragma once
// Editor integrations, skills and installation.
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

Status skill_install_command();
Status install_skill_for_harness(std::string_view harness);
Result<bool> install_skill_for_detected_harness();
Status skill_check_command();
Status install_local_jetbrains_packages(const std::string& editor, const std::optional<std::string>& plugins_dir);
Status install_local_vsix_build(const std::string& editor, const std::optional<std::string>& plugins_dir);
Status install_editor_plugin(const std::string& editor, const std::optional<std::string>& plugins_dir);
Status plugin_update_command(const std::string& editor, const std::optional<std::string>& plugins_dir);
Status plugin_list_command();
Status zed_lsp_command();
Status install_turn_status_hooks(const turn_status::Install& args);
Status lib_install_command(const LibInstall& args);
Result<std::string> resolve_install_bin_dir();
Status binary_install_command(const std::string& source, const std::string& target_dir);
Status self_install_command(const SelfInstall& args);

}  // namespace tavrin::commands::handlers
