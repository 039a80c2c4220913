#pragma once
// Comparisons of two versions of a document that the write, commit and
// convergence paths share. Pure functions; a text whose components do not
// parse gives the fallback each function names.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrin-document/component_span.hpp"

namespace tavrin::document {

// The first "### Re:" heading of the document's authority text (trimmed)
// when the other text lacks that line, else none.
std::optional<std::string> first_response_heading_missing_from(std::string_view document, std::string_view other,
                                                               const DocumentServices& services);

// Whether a line of the haystack's authority text, trimmed, equals the
// needle's authority text, trimmed; false for an empty needle.
bool document_has_line(std::string_view haystack, std::string_view needle, const DocumentServices& services);

// The text with the content of every component not named in `keep` removed
// (markers stay); none when the components do not parse.
std::optional<std::string> strip_component_contents_except(std::string_view text, const std::vector<std::string>& keep,
                                                           const DocumentServices& services);

// Whether every non-blank line of the other's first exchange occurs in the
// container's first exchange (authority texts, trimmed lines); false when
// either has no exchange or does not parse.
bool exchange_contains_lines_of(std::string_view container, std::string_view other, const DocumentServices& services);

// The text without "> **Queue prompt:**" blocks (the marker line and the
// quoted and blank lines after it), and whether one was removed.
std::pair<std::string, bool> strip_queue_prompt_blocks(std::string_view text);

// Calls `visit` with the title key of each "Re:" heading (1 to 6 hashes) of
// the text, in order, until it returns false; the heading's text is cut
// before " — " and " - ". Lines after the caller stops are not normalized.
void for_each_response_heading_title_key(std::string_view text, const DocumentServices& services,
                                         const std::function<bool(const std::string& key)>& visit);

// All of them.
std::vector<std::string> response_heading_title_keys(std::string_view text, const DocumentServices& services);

// Lower-case ASCII letters and digits; every other character separates
// words; words joined with single spaces.
std::string title_key(std::string_view text);

// The line trimmed, a leading "❯" dropped, trimmed again.
std::string strip_prompt_glyph(std::string_view line);

// The trimmed, non-empty, non-boundary lines of the authority text.
std::vector<std::string> meaningful_lines(std::string_view text, const DocumentServices& services);

// The text with the component's content replaced; none when the content
// range does not fit the text on character boundaries.
std::optional<std::string> replace_component_content(const ComponentSpan& component, std::string_view text,
                                                     std::string_view replacement);

// The glyph-free, non-empty lines of the first text that has any.
std::optional<std::vector<std::string>> first_text_prompt_lines(const std::vector<std::string>& texts);

// Lines whose text after indentation begins with exactly three backticks or
// three tildes (not a longer run).
std::size_t count_fence_lines(std::string_view text);

}  // namespace tavrin::document
