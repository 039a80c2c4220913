#pragma once
// Markup soundness checks: one short machine-readable line naming the first
// problem found, or nothing when the markup is sound.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-element/code_ranges.hpp"

namespace tavrin::element {

// The components that may occur once in a document ("pending" counts as
// "backlog").
bool is_singleton_component(std::string_view name);

// Nothing, or the first diagnostic of: comment syntax, duplicate boundary
// markers, parse error, duplicate singleton, unbalanced quotes in an opening
// marker, marker sharing its line with other text.
std::optional<std::string> diagnose_component_markup(std::string_view text);

// The first malformed agent comment or orphan "-->" line.
std::optional<std::string> diagnose_comment_syntax(std::string_view text);

// Spans of the lines that hold only an orphan "-->" (line start to past its
// line feed).
std::vector<ByteRange> find_orphan_terminator_lines(std::string_view text, const CodeRanges& code,
                                                    const std::vector<ByteRange>& quoted);

// HTML comments that are neither component nor boundary markers.
std::vector<ByteRange> find_plain_comment_spans(std::string_view text);

}  // namespace tavrin::element
