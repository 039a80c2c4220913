#include "tavrin-document/component_patches.hpp"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "tavrin-document/transient_markers.hpp"

namespace tavrin::document {

Result<std::vector<ComponentReplacePatch>> build_component_replace_patches(std::string_view before,
                                                                           std::string_view after,
                                                                           const DocumentServices& services) {
  auto before_components = parse_component_spans(services, before);
  if (!before_components)
    return fail(std::move(before_components)
                    .error()
                    .context("failed to parse before document components for component replace patches"));
  auto after_components = parse_component_spans(services, after);
  if (!after_components)
    return fail(std::move(after_components)
                    .error()
                    .context("failed to parse after document components for component replace patches"));
  // The last component of a name is the one compared against.
  std::unordered_map<std::string_view, std::string_view> before_content;
  for (const auto& c : *before_components) before_content[c.name] = component_content(before, c);

  std::vector<ComponentReplacePatch> patches;
  for (const auto& c : *after_components) {
    auto found = before_content.find(c.name);
    if (found == before_content.end()) continue;
    std::string_view content = component_content(after, c);
    if (found->second == content) continue;
    if (strip_transient_markers(found->second, services) == strip_transient_markers(content, services)) continue;
    patches.push_back({c.name, std::string(content)});
  }
  return patches;
}

std::string component_replace_patch_json(const ComponentReplacePatch& patch) {
  nlohmann::ordered_json json = {{"component", patch.component}, {"content", patch.content}, {"op", "replace"}};
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tavrin::document
