#pragma once
// Loading, migrating and saving `.tavrin/config.toml`. Loading never fails:
// problems are reported as warning lines and the default configuration is
// used. A file that exists but cannot be read or parsed is never written
// over: the migration skips it and the setters refuse.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter/project_config.hpp"

namespace tavrin::frontmatter {

namespace fs = std::filesystem;

// Receives each notice line (without its line feed). The default writes the
// line to standard error.
using NoticeSink = std::function<void(std::string_view)>;
NoticeSink stderr_notices();

// `<root>/.tavrin/config.toml` for the nearest root at or above `cwd`, else
// `<cwd>/.tavrin/config.toml`.
fs::path project_config_path_from(const fs::path& cwd);
// The same from the current folder (".tavrin/config.toml" when it cannot be read).
fs::path project_config_path();

struct LoadedProjectConfig {
  ProjectConfig config;
  // The file exists but could not be read or parsed; the configuration is
  // the default one and the file must not be written over.
  std::optional<Error> unusable;
};

LoadedProjectConfig load_project_config_checked(const fs::path& path, const NoticeSink& notices);
ProjectConfig load_project_config(const fs::path& path, const NoticeSink& notices);
ProjectConfig load_project_config(const fs::path& path);
ProjectConfig load_project_config_migrating();
ProjectConfig load_project_config_for(const fs::path& document);
std::optional<std::string> configured_tmux_session();

// Creates the missing folders and replaces the file atomically.
Status write_project_config(const ProjectConfig& config, const fs::path& path);
Status save_project_config(const ProjectConfig& config);

// The session setters of the configuration at `path`; they print the
// "[config] ..." line through `notices` on success and give the name that
// was configured before.
Result<std::optional<std::string>> set_tmux_session_setting_at(const fs::path& path, std::string_view name,
                                                               const NoticeSink& notices);
Result<std::optional<std::string>> clear_tmux_session_setting_at(const fs::path& path, const NoticeSink& notices);
Status set_tmux_session_setting(std::string_view name);
Status clear_tmux_session_setting();

// The configuration path that a document graph derives from its project-root value.
std::optional<fs::path> graph_config_path(const std::optional<fs::path>& project_root);

}  // namespace tavrin::frontmatter
