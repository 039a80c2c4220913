#include "dispatch/handler_project_config.hpp"

#include "tavrin-frontmatter-io/project_config_io.hpp"
#include "tavrin-frontmatter-io/project_root.hpp"

namespace tavrin::commands::handlers {

Status clear_tmux_session_setting() { return frontmatter::clear_tmux_session_setting(); }

Result<std::string> find_project_root_walk_up(const std::string& start) {
  auto root = TAVRIN_TRY(frontmatter::find_project_root_walk_up(std::filesystem::path(start)));
  return root.string();
}

}  // namespace tavrin::commands::handlers
