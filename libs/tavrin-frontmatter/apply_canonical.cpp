#include "tavrin-frontmatter/apply_canonical.hpp"

#include <set>

#include "tavrin-base/utf8.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::frontmatter {
std::optional<std::string_view> apply_canonical_frontmatter_text(std::string_view text) {
  auto split = split_frontmatter_block(text);
  if (!split || !*split) return std::nullopt;
  return (*split)->yaml;
}

Result<std::optional<nlohmann::ordered_json>> build_apply_canonical_payload(
    std::string_view canonical_path, std::string_view new_text, std::string_view baseline,
    std::string_view operation_label, std::string_view patch_id, const ApplyCanonicalServices& services) {
  using Json = nlohmann::ordered_json;
  Json patches = TAVRIN_TRY(services.build_component_replace_patches(baseline, new_text));
  if (!patches.is_array()) patches = Json::array();
  const std::size_t built = patches.size();

  auto new_fm = apply_canonical_frontmatter_text(new_text);
  auto old_fm = apply_canonical_frontmatter_text(baseline);
  bool frontmatter_changed = new_fm && (!old_fm || *old_fm != *new_fm);

  Json node_patches = Json::array();
  if (operation_label == "queue_consume") {
    Json all = services.build_node_patches(baseline, new_text);
    std::set<std::string> components;
    if (all.is_array())
      for (auto& p : all)
        if (p.is_object() && p.contains("component") && p["component"].is_string() && p["component"] == "queue") {
          components.insert(p["component"].get<std::string>());
          node_patches.push_back(p);
        }
    if (!node_patches.empty()) {
      Json kept = Json::array();
      for (auto& p : patches) {
        bool drop = p.is_object() && p.contains("component") && p["component"].is_string() &&
                    components.contains(p["component"].get<std::string>());
        if (!drop) kept.push_back(p);
      }
      patches = std::move(kept);
    }
  }
  if (node_patches.empty() && built == 0 && !frontmatter_changed) return std::optional<Json>{};

  Json payload = Json::object();
  payload["type"] = "apply_canonical";
  payload["file"] = utf8_lossy(canonical_path);
  payload["patches"] = std::move(patches);
  payload["node_patches"] = std::move(node_patches);
  payload["unmatched"] = "";
  payload["baseline"] = utf8_lossy(baseline);
  payload["baseline_hash"] = sha256_hex(baseline);
  payload["baseline_normalized_hash"] = sha256_hex(services.strip_transient_markers(baseline));
  payload["reposition_boundary"] = true;
  payload["patch_id"] = utf8_lossy(patch_id);
  if (frontmatter_changed) payload["frontmatter"] = utf8_lossy(*new_fm);
  return std::optional<Json>(std::move(payload));
}

}  // namespace tavrin::frontmatter
