#include "dispatch/project_scope.hpp"

#include <filesystem>
#include <system_error>

#include "tavrin-document/project_root.hpp"

namespace tavrin::commands::rows {

namespace fs = std::filesystem;

Result<std::string> current_folder() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) return fail(Error(ec.message()).context("failed to read the current folder"));
  return cwd.string();
}

Result<std::optional<std::string>> project_root_from_cwd() {
  std::string cwd = TAVRIN_TRY(current_folder());
  auto root = document::find_project_root(fs::path(cwd));
  if (!root) return std::optional<std::string>();
  return std::optional<std::string>(fs::path(*root).string());
}

Result<std::string> project_root_or_cwd() {
  std::string cwd = TAVRIN_TRY(current_folder());
  auto root = document::find_project_root(fs::path(cwd));
  if (!root) return cwd;
  return fs::path(*root).string();
}

}  // namespace tavrin::commands::rows
