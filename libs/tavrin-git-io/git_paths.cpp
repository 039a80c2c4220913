#include "tavrin-git-io/git_paths.hpp"

#include <cstdint>
#include <system_error>
#include <vector>

#include "tavrin-base/process.hpp"
#include "tavrin-base/utf8.hpp"
#include "tavrin-base/white_space.hpp"

namespace tavrin::git {

namespace fs = std::filesystem;

namespace {

Result<ProcessOutput> run_git(std::vector<std::string> args, const fs::path& folder) {
  ProcessSpec spec;
  spec.argv.push_back("git");
  for (auto& a : args) spec.argv.push_back(std::move(a));
  spec.cwd = folder;
  return run_process(spec);
}

std::optional<fs::path> trimmed_answer(const std::string& bytes) {
  auto text = utf8_lossy(bytes);
  auto trimmed = trim_white_space(text);
  if (trimmed.empty()) return std::nullopt;
  return fs::path(std::string(trimmed));
}

std::vector<std::string> components(const fs::path& p) {
  std::vector<std::string> out;
  std::string current;
  auto text = p.generic_string();
  for (char c : text) {
    if (c == '/' || c == '\\') {
      if (!current.empty()) out.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  if (!text.empty() && (text[0] == '/' || text[0] == '\\')) out.insert(out.begin(), "/");
  return out;
}

fs::path parent_or_root(const fs::path& p) { return p.has_parent_path() ? p.parent_path() : fs::path("/"); }

fs::path current_folder() {
  std::error_code ec;
  auto cwd = fs::current_path(ec);
  return ec ? fs::path() : cwd;
}

bool path_exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec)) && !ec;
}

}  // namespace

bool paths_equal(const fs::path& a, const fs::path& b) { return components(a) == components(b); }

bool path_is_inside(const fs::path& path, const fs::path& base) {
  auto p = components(path);
  auto b = components(base);
  return b.size() <= p.size() && std::equal(b.begin(), b.end(), p.begin());
}

std::optional<fs::path> git_show_toplevel(const fs::path& folder) {
  auto run = run_git({"rev-parse", "--show-toplevel"}, folder);
  if (!run) return std::nullopt;
  return trimmed_answer(run->stdout_text);
}

RepositoryLocation git_show_superproject_root(const fs::path& document, const fs::path& fallback) {
  auto query = parent_or_root(document);
  if (auto run = run_git({"rev-parse", "--show-superproject-working-tree"}, query)) {
    if (auto root = trimmed_answer(run->stdout_text)) return {*root, document};
  }
  if (auto top = git_show_toplevel(query)) return {*top, document};
  return {fallback, document};
}

RepositoryLocation resolve_git_repo_and_path(const fs::path& document) {
  auto cwd = current_folder();
  if (document.is_absolute()) return git_show_superproject_root(document, cwd);
  auto joined = cwd / document;
  if (path_exists(joined)) {
    std::error_code ec;
    auto canonical = fs::canonical(joined, ec);
    return git_show_superproject_root(ec ? joined : canonical, cwd);
  }
  for (const char* flag : {"--show-superproject-working-tree", "--show-toplevel"}) {
    auto run = run_git({"rev-parse", flag}, cwd);
    if (!run) continue;
    if (auto root = trimmed_answer(run->stdout_text); root && path_exists(*root / document)) return {*root, *root / document};
  }
  return {cwd, document};
}

NestedToplevel git_toplevel_for_path(const fs::path& root, const fs::path& document) {
  auto top = git_show_toplevel(parent_or_root(document));
  if (top && !paths_equal(*top, root) && path_is_inside(*top, root)) return {*top, true};
  return {root, false};
}

namespace {

// `path` without the leading components of `folder` when it lies inside it.
fs::path relative_to(const fs::path& path, const fs::path& folder) {
  if (!path.is_absolute() || !path_is_inside(path, folder)) return path;
  auto parts = components(path);
  fs::path rest;
  for (auto i = components(folder).size(); i < parts.size(); ++i) rest /= parts[i];
  return rest;
}

}  // namespace

Result<std::optional<std::string>> git_show_file_at_rev(const fs::path& document, const std::string& revision) {
  auto location = resolve_git_repo_and_path(document);
  auto top = git_toplevel_for_path(location.root, location.document).folder;
  auto relative = relative_to(location.document, top);
  auto run = TAVRIN_TRY_CTX(run_git({"show", revision + ":" + utf8_lossy(relative.generic_string())}, top),
                            "failed to run git show");
  if (!run.success()) return std::optional<std::string>();
  return std::optional<std::string>(utf8_lossy(run.stdout_text));
}

bool git_is_inside_work_tree(const fs::path& document) {
  const fs::path folder = document.is_absolute() ? parent_or_root(document) : current_folder();
  auto run = run_git({"rev-parse", "--is-inside-work-tree"}, folder);
  return run && run->success();
}

Result<std::optional<std::uint64_t>> git_last_commit_time(const fs::path& document) {
  auto location = resolve_git_repo_and_path(document);
  auto relative = relative_to(location.document, location.root);
  auto run = TAVRIN_TRY(run_git({"log", "-1", "--format=%ct", "--", utf8_lossy(relative.generic_string())},
                                location.root));
  if (!run.success()) return std::optional<std::uint64_t>();
  std::string_view digits = trim_white_space(run.stdout_text);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  std::uint64_t seconds = 0;
  if (digits.empty()) return std::optional<std::uint64_t>();
  for (char c : digits) {
    if (c < '0' || c > '9' || seconds > (UINT64_MAX - static_cast<std::uint64_t>(c - '0')) / 10)
      return std::optional<std::uint64_t>();
    seconds = seconds * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (seconds == 0) return std::optional<std::uint64_t>();
  return std::optional<std::uint64_t>(seconds);
}

}  // namespace tavrin::git
