#pragma once
// The unified diff of a turn: a document against its stored snapshot, with
// edits that only touch comments left out.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::diff {

// The text without ordinary HTML comments (component markers stay),
// "[//]: # (...)" comment lines and the frontmatter's tavrin_pipeline block.
std::string strip_comments_for_diff(std::string_view text);

// Lines cut after every LF, CR LF and lone CR, each keeping its terminator.
std::vector<std::string_view> split_diff_lines(std::string_view text);

// The unified diff ("--- snapshot", "+++ document", hunks with 5 lines of
// context) of the stripped texts; none when no line differs.
std::optional<std::string> render_unified_diff(std::string_view old_text, std::string_view new_text);

// The text presented as wholly added, with `label` in the "+++ " header.
std::string render_new_document_diff(std::string_view text, std::string_view label);

}  // namespace tavrin::diff
