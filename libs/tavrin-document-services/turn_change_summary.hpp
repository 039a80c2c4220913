#pragma once
// What the person changed during a turn, as prompt-bearing changes: the
// comparison of the baseline with the current text that the write and commit
// paths share.

#include <string_view>
#include <vector>

#include "tavrin-diff/change_blocks.hpp"

namespace tavrin::document {

// The prompt targets and content edits between the two texts (boundary
// lines and comments a diff ignores left out), followed by every added
// prompt line the classifier did not already report as a prompt target.
// Empty when nothing changed.
std::vector<diff::ClassifiedBlock> render_turn_change_summary(std::string_view baseline, std::string_view current);

}  // namespace tavrin::document
