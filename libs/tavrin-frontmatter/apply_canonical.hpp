#pragma once
// The "apply_canonical" message that asks an editor plugin to adopt a new
// document text: component patches, queue node patches, the baseline with
// its hashes, and the new frontmatter when it changed.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tavrin-base/error.hpp"

namespace tavrin::frontmatter {

// The document-layer operations the payload is built from; the write
// delivery supplies them.
struct ApplyCanonicalServices {
  // Component replace patches from a before and an after text.
  std::function<Result<nlohmann::ordered_json>(std::string_view before, std::string_view after)>
      build_component_replace_patches;
  // Node patches (never fails; empty when the texts are equal).
  std::function<nlohmann::ordered_json(std::string_view before, std::string_view after)> build_node_patches;
  // The text without transient markers.
  std::function<std::string(std::string_view text)> strip_transient_markers;
};

// The YAML text of the document's frontmatter block (as
// split_frontmatter_block finds it), or none.
std::optional<std::string_view> apply_canonical_frontmatter_text(std::string_view text);

// The payload, none when there is nothing to send, or the component-patch error.
Result<std::optional<nlohmann::ordered_json>> build_apply_canonical_payload(
    std::string_view canonical_path, std::string_view new_text, std::string_view baseline,
    std::string_view operation_label, std::string_view patch_id, const ApplyCanonicalServices& services);

}  // namespace tavrin::frontmatter
