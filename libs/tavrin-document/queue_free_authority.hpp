#pragma once
// Comparisons that ignore one kind of change, all built on the authority
// text: the queue-free authority (queue content and queue control lines do
// not count), projection equality (prompt glyphs and in-progress markers on
// exchange lines do not count), and the stale response collapse test of the
// commit cleanup.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "tavrin-document/component_span.hpp"

namespace tavrin::document {

// The empty queue component that replaces the first `queue` component.
inline constexpr std::string_view kEmptyQueueComponent = "<!-- agent:queue -->\n<!-- /agent:queue -->";

// The text without the lines whose text after leading white space begins
// with "queue:" or "queue_active:", joined with "\n" (the queue code's
// line filter).
using QueueKeyLineFilter = TextPass;

// The authority text of the document with its first `queue` component
// emptied (attributes included) and every queue control line dropped.
std::string normalized_text_without_queue_content(std::string_view text, const DocumentServices& services,
                                                  const QueueKeyLineFilter& drop_queue_key_lines);

// SHA-256 hex of normalized_text_without_queue_content.
std::string authority_hash_ignoring_queue(std::string_view text, const DocumentServices& services,
                                          const QueueKeyLineFilter& drop_queue_key_lines);

// Lines whose text after leading white space begins with "queue_active:"
// dropped; joined with "\n", no final terminator.
std::string strip_queue_active_lines(std::string_view text);

// Every line outside code blocks with its in-progress marker and prompt
// glyph taken off ("❯ 🚧 x", "❯ x" and "x" all become "x"; after a heading's
// hashes too).
std::string normalize_prompt_glyph_lines(std::string_view text);

// The text with normalize_prompt_glyph_lines applied to the content of every
// top-level `exchange` component (to the whole text when the components do
// not parse). No other marker is touched.
std::string projection_normalized_text(std::string_view text, const DocumentServices& services);

bool equal_after_projection_normalization(std::string_view a, std::string_view b, const DocumentServices& services);

// "Re:" headings (1 to 6 hashes) cut before their last " — ", outside code.
std::string strip_response_heading_suffixes(std::string_view text);

// strip_response_heading_suffixes of the authority text.
std::string normalized_text_without_heading_suffixes(std::string_view text, const DocumentServices& services);

// How often each normalized, non-empty, non-boundary line occurs.
std::unordered_map<std::string, std::size_t> normalized_line_counts(std::string_view text,
                                                                   const DocumentServices& services);

// The normalized line when it is a response heading ("### Re:" to
// "###### Re:"), else none.
std::optional<std::string> normalized_response_heading(std::string_view line, const DocumentServices& services);

// Whether the candidate exchange lost a response (whose heading names an
// item id) that the basis exchange still has, while adding no line of its
// own and still quoting that id.
bool is_stale_response_collapse(std::string_view basis, std::string_view candidate, const DocumentServices& services);

}  // namespace tavrin::document
