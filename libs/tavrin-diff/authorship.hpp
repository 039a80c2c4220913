#pragma once
// Who each line of a turn's diff belongs to: text already there ("[agent] "),
// text the person added ("[user+] "), removed ("[user-] ") or edited in place
// ("[user~] ").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::diff {

// The diff's lines cut at "\n", a "\r" before it dropped; a final "\n" opens
// no empty last line.
std::vector<std::string_view> diff_text_lines(std::string_view text);

// The annotated lines joined with "\n"; none when no line results.
std::optional<std::string> annotate_diff_authorship(std::string_view diff_text);

// A heading that carries the transient " (HEAD)" suffix.
bool is_head_marked_heading(std::string_view line);

// A line that begins "<!-- agent:boundary:".
bool is_boundary_marker_text(std::string_view trimmed_line);

}  // namespace tavrin::diff
