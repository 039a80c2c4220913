#pragma once
// Repair of the two hand edits that break frontmatter while the intent stays
// obvious: tab-indented lines and a stray "---" line inside the block.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::frontmatter {

// The repaired document text, or none when nothing should be rewritten (the
// frontmatter already reads, the block cannot be found or reads on its own,
// the repair changes nothing, or the repaired block still does not read).
std::optional<std::string> repair_malformed_frontmatter(std::string_view text);

}  // namespace tavrin::frontmatter
