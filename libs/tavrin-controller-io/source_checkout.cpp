#include "tavrin-controller-io/source_checkout.hpp"

#include <system_error>
#include <vector>

#include "tavrin-base/file_io.hpp"
#include "tavrin-base/text_lines.hpp"
#include "tavrin-base/white_space.hpp"
#include "tavrin-document-io/document_paths.hpp"

namespace fs = std::filesystem;

namespace tavrin::controller {
namespace {

std::vector<std::string> components(const fs::path& path) {
  std::vector<std::string> out;
  for (const auto& part : path) {
    if (!part.empty()) out.push_back(part.native());
  }
  return out;
}

bool lies_inside(const std::vector<std::string>& document, const std::vector<std::string>& folder) {
  if (folder.size() > document.size()) return false;
  return std::equal(folder.begin(), folder.end(), document.begin());
}

// The forms of a task document about tavrin, relative to the project root.
bool is_tavrin_task(const std::vector<std::string>& relative) {
  if (relative.size() < 2 || relative[0] != "tasks") return false;
  if (relative.size() >= 3 && relative[1] == "tavrin") return true;
  if (relative.size() == 3 && relative[1] == "software" && relative[2] == "tavrin.md") return true;
  return relative.size() == 2 && relative[1].starts_with("tavrin") && relative[1].ends_with(".md");
}

}  // namespace

bool manifest_declares_tavrin(const fs::path& folder) {
  auto text = read_file(folder / kBuildManifestName);
  if (!text) return false;
  for (std::string_view line : split_at_line_feeds(*text)) {
    line = trim_white_space(line);
    if (!line.starts_with(kBuildManifestProject)) continue;
    line.remove_prefix(kBuildManifestProject.size());
    if (line.empty() || line.front() == ')' || line.front() == ' ' || line.front() == '\t') return true;
  }
  return false;
}

std::optional<fs::path> detect_source_checkout(const fs::path& document, const DogfoodSwitchOfText& dogfood_switch) {
  std::error_code ec;
  fs::path canonical = fs::canonical(document, ec);
  if (ec) return std::nullopt;
  auto root = document::find_project_root(canonical);
  if (!root) return std::nullopt;

  std::optional<bool> dogfood;
  if (auto text = read_file(canonical); text && dogfood_switch) dogfood = dogfood_switch(*text);
  if (dogfood == false) return std::nullopt;

  auto doc_parts = components(canonical);
  auto root_parts = components(*root);
  std::vector<std::string> relative(doc_parts.begin() + static_cast<std::ptrdiff_t>(root_parts.size()), doc_parts.end());

  for (const fs::path& candidate : {*root, *root / "src" / "tavrin"}) {
    if (!manifest_declares_tavrin(candidate)) continue;
    if (dogfood == true) return candidate;
    if (candidate == *root) return candidate;  // the project is the checkout
    fs::path candidate_canonical = fs::canonical(candidate, ec);
    if (ec) continue;
    if (lies_inside(doc_parts, components(candidate_canonical)) || is_tavrin_task(relative)) return candidate;
  }
  return std::nullopt;
}

}  // namespace tavrin::controller
