#include "tavrin-frontmatter-io/project_root.hpp"

#include <system_error>

#include "tavrin-base/process.hpp"
#include "tavrin-frontmatter-io/project_config_io.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::frontmatter {
namespace {

std::optional<fs::path> current_folder(std::error_code& ec) {
  fs::path cwd = fs::current_path(ec);
  if (ec) return std::nullopt;
  return cwd;
}

bool is_component_prefix(const fs::path& prefix, const fs::path& path) {
  auto p = prefix.begin();
  auto q = path.begin();
  for (; p != prefix.end(); ++p, ++q) {
    if (q == path.end() || *p != *q) return false;
  }
  return true;
}

}  // namespace

Result<fs::path> find_project_root_from_cwd(const std::optional<fs::path>& explicit_root) {
  if (explicit_root && !explicit_root->empty()) return *explicit_root;
  std::error_code ec;
  auto cwd = current_folder(ec);
  if (!cwd) return fail(Error(ec.message()).context("failed to read current directory"));
  if (auto root = find_project_root(*cwd)) return *root;
  return fail("no .tavrin project root found from " + cwd->string());
}

Result<fs::path> find_state_root_from_cwd() {
  std::error_code ec;
  auto cwd = current_folder(ec);
  if (!cwd) return fail(Error(ec.message()).context("failed to get CWD"));
  if (auto root = find_project_root(*cwd)) return *root;
  return fail("no .tavrin/ directory found (walked up from CWD)");
}

Result<fs::path> find_project_root_walk_up(const std::optional<fs::path>& start_arg) {
  std::error_code ec;
  auto cwd = current_folder(ec);
  if (!cwd) return fail(ec.message());
  fs::path start = !start_arg ? *cwd : start_arg->is_absolute() ? *start_arg : *cwd / *start_arg;
  fs::path canonical = fs::canonical(start, ec);
  if (!ec) start = canonical;
  if (auto root = find_project_root(start)) return *root;
  std::error_code e1, e2;
  if (fs::exists(fs::symlink_status(start / ".git", e1))) return start;
  if (fs::exists(fs::symlink_status(start / ".tavrin", e2))) return start;
  return fail("no project root found from " + start.string());
}

std::optional<fs::path> git_show_toplevel(const fs::path& folder) {
  ProcessSpec spec;
  spec.argv = {"git", "rev-parse", "--show-toplevel"};
  spec.cwd = folder;
  auto out = run_process(spec);
  if (!out) return std::nullopt;
  std::string_view text = trim_unicode_whitespace(out->stdout_text);
  if (text.empty()) return std::nullopt;
  return fs::path(std::string(text));
}

fs::path resolve_document_project_root(const fs::path& document) {
  fs::path search = document.parent_path();
  if (search.empty()) {
    std::error_code ec;
    auto cwd = current_folder(ec);
    search = cwd ? *cwd : fs::path("/");
  }
  auto toplevel = git_show_toplevel(search);
  auto root = find_project_root(document);
  if (root && toplevel) {
    // Compare whole components; git prints '/' separators on every platform.
    fs::path top = toplevel->lexically_normal();
    fs::path r = root->lexically_normal();
    return is_component_prefix(top, r) ? *root : *toplevel;
  }
  if (root) return *root;
  if (toplevel) return *toplevel;
  return search;
}

Result<fs::path> canonical_document_root(const fs::path& document) {
  if (auto root = find_project_root_canonical(document)) return *root;
  std::error_code ec;
  fs::path canonical = fs::canonical(document, ec);
  if (ec) return fail(Error(ec.message()).context("failed to canonicalize " + document.string()));
  fs::path parent = canonical.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

Result<fs::path> resolve_project_root(const std::optional<fs::path>& explicit_root,
                                      const std::optional<fs::path>& document) {
  if (explicit_root && !explicit_root->empty()) return *explicit_root;
  if (document && !document->empty())
    if (auto root = find_project_root(*document)) return *root;
  return find_project_root_from_cwd(std::nullopt);
}

Result<std::optional<fs::path>> resolve_bug_target_document(const fs::path& document,
                                                            const MarkdownReferenceResolver& resolve) {
  ProjectConfig config = load_project_config_for(document);
  if (!config.tavrin_bug_target_document) return std::optional<fs::path>{};
  std::string_view target = trim_unicode_whitespace(*config.tavrin_bug_target_document);
  if (target.empty()) return std::optional<fs::path>{};
  return resolve(document, target);
}

}  // namespace tavrin::frontmatter
