#pragma once
// Document utilities: history, set-up, exchange edits, transfer and the like.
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

Status history_restore_command(const std::string& file, const std::string& commit);
Status history_list_command(const std::string& file);
Status log_command(const std::string& file);
Status show_command(const Show& args);
Status init_command(const Init& args, const frontmatter::Config& config);
Status install_command(const Install& args);
Status historical_diff_command(const std::string& file, const std::string& from, const std::string& to);
Status exchange_list_command(const std::string& file);
Status exchange_remove_command(const std::string& file, const std::string& id);
Status exchange_add_response_command(const std::string& file, const std::string& header);
Status exchange_add_prompt_command(const std::string& file);
Status exchange_move_command(const exchange::Move& args);
Status reset_command(const Reset& args);
Status clean_command(const std::string& file, bool archive);
Status dedupe_command(const std::string& file);
Status layout_command(const std::vector<std::string>& files, bool vertical, const std::optional<std::string>& pane, const std::optional<std::string>& window);
Status patch_command(const Patch& args);
Status read_command(const std::string& file, const std::optional<std::string>& component);
Status convert_command(const Convert& args);
Status mode_command(const std::string& file, const std::optional<std::string>& set);
Status autoclaim_command();
Status upgrade_command();
Status annotate_command(const Annotate& args);
Status undo_command(const std::string& file);
Status extract_command(const Extract& args);
Status transfer_command(const Transfer& args, const std::optional<std::vector<std::string>>& items);
Status rename_command(const std::string& old_path, const std::string& new_path);
Status migrate_command(const Migrate& args);
Status terminal_command(const std::string& file, const std::optional<std::string>& session);
Status notify_command(const Notify& args);
Status describe_image_command(const DescribeImage& args);
Status show_tmux_session_setting();
Status session_set_command(const std::string& name);

}  // namespace tavrin::commands::handlers
