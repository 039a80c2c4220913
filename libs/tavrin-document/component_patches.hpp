#pragma once
// Component-level patches that bring an editor from one version of a
// document to another without replacing its whole buffer: one "replace"
// patch per component whose content changed. Changes are judged on the
// authority text, so transient markers alone produce no patch; the patch
// carries the new content byte for byte.

#include <string>
#include <string_view>
#include <vector>

#include "tavrin-document/component_span.hpp"

namespace tavrin::document {

struct ComponentReplacePatch {
  std::string component;
  std::string content;  // the after text's content, not normalized

  friend bool operator==(const ComponentReplacePatch&, const ComponentReplacePatch&) = default;
};

// One patch per component of the after text whose content differs, as
// authority text, from the last component of that name in the before text;
// components found on one side only give none. In the after text's order.
Result<std::vector<ComponentReplacePatch>> build_component_replace_patches(std::string_view before,
                                                                           std::string_view after,
                                                                           const DocumentServices& services);

// The patch as JSON: {"component":…,"content":…,"op":"replace"}.
std::string component_replace_patch_json(const ComponentReplacePatch& patch);

}  // namespace tavrin::document
