#include "app/bare_file.hpp"

#include <filesystem>
#include <system_error>

#include "tavrin-base/utf8.hpp"

namespace tavrin::app {
namespace {

bool names_top_level_command(const cli::Command& root, const std::string& word) {
  for (const auto& cmd : root.subcommands()) {
    if (cmd.name() == word) return true;
    for (auto alias : cmd.visible_aliases())
      if (alias == word) return true;
    for (auto alias : cmd.hidden_aliases())
      if (alias == word) return true;
  }
  return false;
}

}  // namespace

bool is_bare_file_invocation(const std::vector<std::string>& argv, const cli::Command& root) {
  if (argv.size() < 2) return false;
  const std::string& word = argv[1];
  if (!is_valid_utf8(word)) return false;
  if (!word.empty() && word.front() == '-') return false;
  if (names_top_level_command(root, word)) return false;

  std::error_code ec;
  std::filesystem::path path(word);
  if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec) return true;

  // More than one component: a root, a leading "." and every separator count.
  size_t components = 0;
  for (const auto& part : path) {
    if (!part.empty()) ++components;
  }
  if (components > 1) return true;

  std::string last = path.filename().string();
  size_t dot = last.rfind('.');
  return dot != std::string::npos && dot > 0 && last != "..";
}

}  // namespace tavrin::app
