#include "tavrin-frontmatter-io/project_config_io.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <system_error>

#include "tavrin-base/file_io.hpp"
#include "tavrin-frontmatter-io/project_root.hpp"

namespace tavrin::frontmatter {
namespace {

bool exists_for_load(const fs::path& path) {
  std::error_code ec;
  auto status = fs::status(path, ec);
  return !ec && fs::exists(status);
}

void migrate_legacy(const fs::path& path, LoadedProjectConfig& loaded, const NoticeSink& notices) {
  if (!path.has_parent_path() || path.parent_path() == path) return;
  fs::path legacy = path.parent_path() / "components.toml";
  if (!exists_for_load(legacy)) return;
  auto text = read_file(legacy);
  if (!text) return;
  auto components = parse_components_table(*text);
  if (!components) {
    notices(fmt::format("warning: failed to parse legacy {}: {}", legacy.string(), components.error().message()));
    return;
  }
  if (loaded.unusable) {
    // Writing the merged default configuration would replace the user's
    // broken file and lose every other setting in it.
    notices(fmt::format("warning: not migrating legacy {}: {} could not be loaded and would be overwritten",
                        legacy.string(), path.string()));
    return;
  }
  std::size_t migrated = 0;
  for (auto& [name, component] : *components) {
    if (loaded.config.components.contains(name)) continue;
    loaded.config.components.emplace(name, std::move(component));
    ++migrated;
  }
  if (auto written = write_project_config(loaded.config, path); !written) {
    notices("warning: failed to save migrated config: " + written.error().single_line());
    return;
  }
  std::error_code ec;
  if (!fs::remove(legacy, ec) || ec) {
    std::string reason = ec ? ec.message() : std::make_error_code(std::errc::no_such_file_or_directory).message();
    notices(fmt::format("warning: failed to remove legacy {}: {}", legacy.string(), reason));
    return;
  }
  notices(fmt::format("[config] migrated {} component(s) from components.toml \u2192 config.toml", migrated));
}

Result<std::optional<std::string>> set_session_at(const fs::path& path, std::optional<std::string> name,
                                                  const NoticeSink& notices) {
  LoadedProjectConfig loaded = load_project_config_checked(path, notices);
  if (loaded.unusable)
    return fail(Error(*loaded.unusable)
                    .context(fmt::format("refusing to rewrite {}: fix the file first, it could not be loaded",
                                         path.string())));
  std::optional<std::string> old = loaded.config.tmux_session;
  loaded.config.tmux_session = name;
  TAVRIN_TRY(write_project_config(loaded.config, path));
  std::string before = old ? *old : "(none)";
  if (name)
    notices(fmt::format("[config] updated tmux_session: {} \u2192 {}", before, *name));
  else
    notices(fmt::format("[config] cleared tmux_session: {} \u2192 (auto-detect)", before));
  return old;
}

}  // namespace

NoticeSink stderr_notices() {
  return [](std::string_view line) {
    std::string out(line);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stderr);
  };
}

fs::path project_config_path_from(const fs::path& cwd) {
  if (auto root = find_project_root(cwd)) return *root / ".tavrin" / "config.toml";
  return cwd / ".tavrin" / "config.toml";
}

fs::path project_config_path() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) return fs::path(".tavrin") / "config.toml";
  return project_config_path_from(cwd);
}

LoadedProjectConfig load_project_config_checked(const fs::path& path, const NoticeSink& notices) {
  LoadedProjectConfig loaded;
  if (exists_for_load(path)) {
    auto text = read_file(path);
    if (!text) {
      const Error& e = text.error();
      notices(fmt::format("warning: failed to read {}: {}", path.string(),
                          e.causes().empty() ? e.message() : e.causes().back()));
      loaded.unusable = text.error();
    } else if (auto parsed = parse_project_config(*text); !parsed) {
      notices(fmt::format("warning: failed to parse {}: {}", path.string(), parsed.error().message()));
      loaded.unusable = parsed.error();
    } else {
      loaded.config = std::move(*parsed);
    }
  }
  migrate_legacy(path, loaded, notices);
  return loaded;
}

ProjectConfig load_project_config(const fs::path& path, const NoticeSink& notices) {
  return load_project_config_checked(path, notices).config;
}

ProjectConfig load_project_config(const fs::path& path) { return load_project_config(path, stderr_notices()); }

ProjectConfig load_project_config_migrating() { return load_project_config(project_config_path()); }

ProjectConfig load_project_config_for(const fs::path& document) {
  if (auto root = find_project_root(document)) return load_project_config(*root / ".tavrin" / "config.toml");
  return load_project_config(project_config_path());
}

std::optional<std::string> configured_tmux_session() { return load_project_config_migrating().tmux_session; }

Status write_project_config(const ProjectConfig& config, const fs::path& path) {
  if (path.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return fail(ec.message());
  }
  std::string text = TAVRIN_TRY(render_project_config(config));
  return write_state_file_atomically(path, text);
}

Status save_project_config(const ProjectConfig& config) { return write_project_config(config, project_config_path()); }

Result<std::optional<std::string>> set_tmux_session_setting_at(const fs::path& path, std::string_view name,
                                                               const NoticeSink& notices) {
  return set_session_at(path, std::string(name), notices);
}

Result<std::optional<std::string>> clear_tmux_session_setting_at(const fs::path& path, const NoticeSink& notices) {
  return set_session_at(path, std::nullopt, notices);
}

Status set_tmux_session_setting(std::string_view name) {
  TAVRIN_TRY(set_tmux_session_setting_at(project_config_path(), name, stderr_notices()));
  return {};
}

Status clear_tmux_session_setting() {
  TAVRIN_TRY(clear_tmux_session_setting_at(project_config_path(), stderr_notices()));
  return {};
}

std::optional<fs::path> graph_config_path(const std::optional<fs::path>& project_root) {
  if (!project_root) return std::nullopt;
  return *project_root / ".tavrin" / "config.toml";
}

}  // namespace tavrin::frontmatter
