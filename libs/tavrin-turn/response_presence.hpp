#pragma once
// Whether a response already stands in a document text, so that it is never
// written twice. Decided from the two texts alone.
//
// Both sides are compared as significant lines: component and patch marker
// lines, blank lines and the " (HEAD)" mark of exchange headings left out,
// quoted queue-prompt blocks of the document skipped. A response occurs when
// its lines form one contiguous run of the document's lines.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::turn {

// True when the response (normalised as the write path would place it) is
// already present; an empty response always is.
bool response_already_present_in_document(std::string_view response, std::string_view document);

// The exact matcher (document first).
bool response_already_present_in_text(std::string_view document, std::string_view response);
// The same after a leading "❯ " prompt glyph is removed on both sides.
bool response_lines_present_loose(std::string_view document, std::string_view response);

std::vector<std::string> split_significant_response_lines(std::string_view text);
std::optional<std::string> significant_response_line(std::string_view line);
std::string strip_prompt_marker_prefix(std::string_view line);

}  // namespace tavrin::turn
