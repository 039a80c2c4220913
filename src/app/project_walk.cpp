#include "app/project_walk.hpp"

#include <system_error>

namespace tavrin::app {

std::optional<std::filesystem::path> find_folder_upward(const std::filesystem::path& start,
                                                        const std::filesystem::path& relative) {
  std::filesystem::path dir = start;
  while (true) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir / relative, ec)) return dir;
    std::filesystem::path parent = dir.parent_path();
    if (parent.empty() || parent == dir) return std::nullopt;
    dir = parent;
  }
}

std::optional<std::filesystem::path> find_folder_upward_from_cwd(const std::filesystem::path& relative) {
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) return std::nullopt;
  return find_folder_upward(cwd, relative);
}

}  // namespace tavrin::app
