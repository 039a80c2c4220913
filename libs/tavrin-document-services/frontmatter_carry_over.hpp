#pragma once
// Carrying the operator's frontmatter over to a text that lost it: which
// top-level keys a candidate text dropped, and grafting the live document's
// frontmatter block onto another text's body.

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::document {

// The top-level keys of the text's frontmatter mapping that are strings (a
// tagged key counts by its inner string), in the block
// frontmatter::split_frontmatter_block finds. Empty when there is no such
// block, or its YAML does not read as a mapping.
std::set<std::string> frontmatter_top_level_keys(std::string_view text);

// The keys present in both the reference and the live text but missing from
// the candidate, in byte order.
std::vector<std::string> dropped_frontmatter_keys(std::string_view candidate, std::string_view reference,
                                                  std::string_view live);

// "---\n", the source's frontmatter text, "\n---\n" and the target's body
// (the whole target when it has no block). The target unchanged when the
// source has no frontmatter block or its block does not split.
std::string graft_frontmatter(std::string_view target, std::string_view source);

}  // namespace tavrin::document
