#pragma once
// The queue's control lines: lines whose text after leading white space
// begins with "queue:" or "queue_active:". Comparisons that must not see a
// queue being switched on or off walk a text without them.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::queue {

// One step of a walk over `text` from `cursor`: the next line that is not a
// queue control line (its line end, "\n" or "\r\n", left off), the cursor
// moved past it; none at the end. A final line feed starts no empty line.
std::optional<std::string_view> next_line_without_queue_keys(std::string_view text, std::size_t& cursor);

// The lines that remain, joined with "\n" (no final line feed).
std::string drop_queue_key_lines(std::string_view text);

}  // namespace tavrin::queue
