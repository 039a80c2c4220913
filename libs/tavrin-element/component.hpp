#pragma once
// Components: named regions of a document opened by "<!-- agent:NAME ... -->"
// and closed by "<!-- /agent:NAME -->". The parser is a pure function of the
// text; spans are byte offsets into exactly the text that was parsed.

#include <cstddef>
#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-element/code_ranges.hpp"

namespace tavrin::element {

using Attributes = std::map<std::string, std::string, std::less<>>;

struct Component {
  std::string name;
  Attributes attrs;
  std::size_t open_start = 0;   // the "<!--" of the opening marker
  std::size_t open_end = 0;     // past its "-->" and one directly following line feed
  std::size_t close_start = 0;  // the "<!--" of the closing marker
  std::size_t close_end = 0;    // past its "-->" and one directly following line feed

  std::string_view content(std::string_view text) const {
    return text.substr(open_end, close_start - open_end);
  }
  friend bool operator==(const Component&, const Component&) = default;
};

struct ComponentParseError {
  enum class Kind { InvalidName, Mismatched, UnmatchedClose, Unclosed };
  Kind kind = Kind::InvalidName;
  std::string name;        // InvalidName, UnmatchedClose, Unclosed
  std::string open_name;   // Mismatched
  std::string close_name;  // Mismatched

  // The display text, e.g. "invalid component name: 'x_y'".
  std::string message() const;
  // The debug form: variant and field names.
  std::string debug() const;
  // The general error value carrying the message.
  Error to_error() const { return Error(message()); }
  friend bool operator==(const ComponentParseError&, const ComponentParseError&) = default;
};

using ComponentsResult = std::expected<std::vector<Component>, ComponentParseError>;

// The components of a whole document, ordered by open_start (outer before
// inner), or the first markup problem met in a left-to-right scan.
ComponentsResult parse_components(std::string_view text);

// As parse_components, over code ranges and quoted spans the caller already
// computed for the same text.
ComponentsResult parse_components_with_spans(std::string_view text, const CodeRanges& code,
                                             const std::vector<ByteRange>& quoted);

// As parse_components, with the parse error turned into a general error.
Result<std::vector<Component>> parse_components_or_error(std::string_view text);

// The attributes of an opening marker's attribute text. Never fails.
Attributes parse_marker_attributes(std::string_view text);

// Double-quoted spans on each line (a quote left open runs to the line's end).
std::vector<ByteRange> find_quoted_spans(std::string_view text);

// True when the trimmed comment body is a boundary-marker body.
bool is_boundary_comment_body(std::string_view body);

// True when a marker the parser reads as a component's (or a boundary's)
// starts at `p`: "<!--", optional white space, then "agent:" or "/agent:".
bool opens_agent_marker_at(std::string_view text, std::size_t p);

// True when such a marker starts anywhere in `text`. Text the program puts
// inside a component (an item, an edit) must hold none, or it would open or
// close components of its own.
bool contains_agent_marker_opener(std::string_view text);

// True when the trimmed body is "/agent:NAME" or "agent:" followed, after
// optional white space, by a valid name as its first word.
bool is_agent_marker_body(std::string_view body);

// ASCII letters, digits and "-", first a letter or a digit.
bool is_valid_component_name(std::string_view name);

// The first component named `name`, or nullptr.
const Component* find_component(const std::vector<Component>& components, std::string_view name);

}  // namespace tavrin::element
