#include "dispatch/handler_editor_integrations.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status skill_install_command() {
  return std::unexpected(not_available_here());
}

Status install_skill_for_harness(std::string_view) {
  return std::unexpected(not_available_here());
}

Result<bool> install_skill_for_detected_harness() {
  return std::unexpected(not_available_here());
}

Status skill_check_command() {
  return std::unexpected(not_available_here());
}

Status install_local_jetbrains_packages(const std::string&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status install_local_vsix_build(const std::string&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status install_editor_plugin(const std::string&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status plugin_update_command(const std::string&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status plugin_list_command() {
  return std::unexpected(not_available_here());
}

Status zed_lsp_command() {
  return std::unexpected(not_available_here());
}

Status install_turn_status_hooks(const turn_status::Install&) {
  return std::unexpected(not_available_here());
}

Status lib_install_command(const LibInstall&) {
  return std::unexpected(not_available_here());
}

Result<std::string> resolve_install_bin_dir() {
  return std::unexpected(not_available_here());
}

Status binary_install_command(const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

Status self_install_command(const SelfInstall&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
