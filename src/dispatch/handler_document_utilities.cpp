#include "dispatch/handler_document_utilities.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status history_restore_command(const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

Status history_list_command(const std::string&) {
  return std::unexpected(not_available_here());
}

Status log_command(const std::string&) {
  return std::unexpected(not_available_here());
}

Status show_command(const Show&) {
  return std::unexpected(not_available_here());
}

Status init_command(const Init&, const frontmatter::Config&) {
  return std::unexpected(not_available_here());
}

Status install_command(const Install&) {
  return std::unexpected(not_available_here());
}

Status historical_diff_command(const std::string&, const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

Status exchange_list_command(const std::string&) {
  return std::unexpected(not_available_here());
}

Status exchange_remove_command(const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

Status exchange_add_response_command(const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

Status exchange_add_prompt_command(const std::string&) {
  return std::unexpected(not_available_here());
}

Status exchange_move_command(const exchange::Move&) {
  return std::unexpected(not_available_here());
}

Status reset_command(const Reset&) {
  return std::unexpected(not_available_here());
}

Status clean_command(const std::string&, bool) {
  return std::unexpected(not_available_here());
}

Status dedupe_command(const std::string&) {
  return std::unexpected(not_available_here());
}

Status layout_command(const std::vector<std::string>&, bool, const std::optional<std::string>&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status patch_command(const Patch&) {
  return std::unexpected(not_available_here());
}

Status read_command(const std::string&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status autoclaim_command() {
  return std::unexpected(not_available_here());
}

Status upgrade_command() {
  return std::unexpected(not_available_here());
}

Status annotate_command(const Annotate&) {
  return std::unexpected(not_available_here());
}

Status undo_command(const std::string&) {
  return std::unexpected(not_available_here());
}

Status extract_command(const Extract&) {
  return std::unexpected(not_available_here());
}

Status transfer_command(const Transfer&, const std::optional<std::vector<std::string>>&) {
  return std::unexpected(not_available_here());
}

Status rename_command(const std::string&, const std::string&) {
  return std::unexpected(not_available_here());
}

Status migrate_command(const Migrate&) {
  return std::unexpected(not_available_here());
}

Status terminal_command(const std::string&, const std::optional<std::string>&) {
  return std::unexpected(not_available_here());
}

Status notify_command(const Notify&) {
  return std::unexpected(not_available_here());
}

Status describe_image_command(const DescribeImage&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
