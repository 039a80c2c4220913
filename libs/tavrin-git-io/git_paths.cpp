#include "tavrin-git-io/git_paths.hpp"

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

// The bytes as UTF-8, every invalid sequence replaced by U+FFFD.
std::string decode_lossy(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len > 0 && i + len <= bytes.size() && is_valid_utf8(bytes.substr(i, len))) {
      out.append(bytes.substr(i, len));
      i += len;
    } else {
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return out;
}

std::optional<fs::path> trimmed_answer(const std::string& bytes) {
  auto text = decode_lossy(bytes);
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

Result<std::optional<std::string>> git_show_file_at_rev(const fs::path& document, const std::string& revision) {
  auto location = resolve_git_repo_and_path(document);
  auto top = git_toplevel_for_path(location.root, location.document).folder;
  auto relative = location.document;
  if (relative.is_absolute() && path_is_inside(relative, top)) {
    auto parts = components(relative);
    auto skip = components(top).size();
    fs::path rest;
    for (auto i = skip; i < parts.size(); ++i) rest /= parts[i];
    relative = rest;
  }
  auto run = TAVRIN_TRY_CTX(run_git({"show", revision + ":" + decode_lossy(relative.generic_string())}, top),
                            "failed to run git show");
  if (run.exit_status != 0 || run.signaled || run.timed_out) return std::optional<std::string>();
  return std::optional<std::string>(decode_lossy(run.stdout_text));
}

}  // namespace tavrin::git
