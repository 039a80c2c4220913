#pragma once
// Applying the `frontmatter` patch block of an agent response to a document.

#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"

namespace tavrin::frontmatter {

struct FrontmatterPatchResult {
  std::string text;                    // the whole document, frontmatter re-rendered
  std::vector<std::string> notices;    // one "[frontmatter] ..." line per skipped entry
};

// Only a fixed set of keys can be patched; every other key is skipped with a
// notice. Keys that would widen the agent's own permissions or switch off the
// guards that check it are refused with a notice too. The only error is the
// document's own frontmatter parse error.
Result<FrontmatterPatchResult> apply_frontmatter_patch(std::string_view document, std::string_view patch);

// The keys a patch may not change (permissions, guards, session identity).
bool is_protected_patch_field(std::string_view key);

}  // namespace tavrin::frontmatter
