#pragma once
// The person's prompt-bearing changes of a turn, oldest first, and the block
// of text that opens the agent's prompt with them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-diff/change_blocks.hpp"

namespace tavrin::diff {

using PromptChange = ClassifiedBlock;

// Every change block of the diff with its kind, the person's requests that
// the annotation missed appended as prompt targets.
std::vector<PromptChange> collect_change_blocks(std::string_view diff_text);

// The change blocks that bear on the prompt (answered requests and the
// edits after them left out).
std::vector<PromptChange> collect_prompt_bearing_changes(std::string_view diff_text);

// The prompt block, or none when no change bears on the prompt.
std::optional<std::string> render_prompt_bearing_changes(std::string_view diff_text);

// True when the text holds a request already followed by an answer.
bool request_is_answered(std::string_view text);

// True when the prompt target at `position` is directly followed by artifact
// changes one of which begins with an exchange heading.
bool followed_by_heading_artifact(const std::vector<PromptChange>& changes, std::size_t position);

// "## Assistant", or three to six "#" followed by " Re:" (trimmed lines).
bool is_exchange_heading_line(std::string_view line);

}  // namespace tavrin::diff
