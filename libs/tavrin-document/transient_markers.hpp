#pragma once
// The authority text of a document: the document without the markers that
// describe the state of a turn rather than its content (boundary comment
// lines, the in-progress marker after the prompt glyph, " (HEAD)" heading
// suffixes, the no-pending comments and the frontmatter pipeline block), with
// "\n" line ends and no final line terminator. Every comparison of two
// versions of a document is made on this text.
//
// Pure functions; none fails.

#include <string>
#include <string_view>

#include "tavrin-document/component_span.hpp"

namespace tavrin::document {

inline constexpr std::string_view kBoundaryMarkerPrefix = "<!-- agent:boundary:";
inline constexpr std::string_view kPromptGlyph = "\xe2\x9d\xaf";                  // ❯
inline constexpr std::string_view kInProgressMarker = "\xf0\x9f\x9a\xa7";         // 🚧
inline constexpr std::string_view kGlyphInProgress = "\xe2\x9d\xaf \xf0\x9f\x9a\xa7 ";  // "❯ 🚧 "
inline constexpr std::string_view kNoPendingCapture = "<!-- no-pending-capture -->";
inline constexpr std::string_view kNoPendingDoneGuard = "<!-- no-pending-done-guard -->";

// The authority text: boundary lines dropped (lines rejoined with "\n", no
// final terminator), the in-progress marker after the prompt glyph removed
// inside `exchange` components (skipped when the components do not parse),
// HEAD suffixes and no-pending comments removed, then the frontmatter
// pipeline block. Not idempotent: a second run drops one more final line
// terminator and one more repeated suffix, so every comparison applies it
// exactly once to each side.
std::string strip_transient_markers(std::string_view text, const DocumentServices& services);

// Lines whose text after leading white space begins with
// "<!-- agent:boundary:" dropped; lines joined with "\n", no final terminator.
std::string strip_boundary_marker_lines(std::string_view text);

// A final " (HEAD)" removed from heading lines and bold lines outside code
// blocks. Keeps a final line terminator.
std::string strip_head_markers(std::string_view text);

// The "<!-- no-pending-capture -->" and "<!-- no-pending-done-guard -->"
// comments removed; a line made only of one of them goes. Keeps a final line
// terminator.
std::string strip_transient_marker_fragments(std::string_view text);

// One line: "❯ 🚧 " at the start after indentation, or after a heading's 1
// to 6 "#" and one space, becomes "❯ ".
std::string strip_prompt_in_progress_marker(std::string_view line);

// SHA-256 hex of the text without whole boundary comment lines (a trimmed
// line that begins with "<!-- agent:boundary:" and ends with " -->"), lines
// joined with "\n". The watch daemon compares contents by it.
std::string content_hash_without_boundary_markers(std::string_view text);

}  // namespace tavrin::document
