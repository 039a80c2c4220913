#pragma once
// The outline of a document body: its sections with their size, so that a
// person or an agent can see where the bulk of a long document lies.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::document {

struct OutlineEntry {
  // The heading line as written, trimmed; for an underlined heading "#"
  // repeated depth times, a space and its text; "(preamble)" for the text
  // before the first heading.
  std::string heading;
  std::size_t depth = 0;   // 1–6; 0 for the preamble
  std::size_t line = 0;    // 1-based line of the heading in the body
  std::size_t lines = 0;   // lines up to the next heading (heading included)
  std::size_t tokens = 0;  // bytes of the section's content / 4, rounded up

  friend bool operator==(const OutlineEntry&, const OutlineEntry&) = default;
};

// The sections of a document body (the text after its frontmatter), in
// document order. Headings are found by CommonMark's rules, so "#" lines in
// code blocks are no headings and underlined headings are.
std::vector<OutlineEntry> build_outline(std::string_view body);

// The aligned table: one line per entry, "---" and a "Total" line.
std::string render_outline_text(const std::vector<OutlineEntry>& entries);

// One compact JSON array of {"heading","depth","line","lines","tokens"}
// objects and a line feed.
std::string render_outline_json(const std::vector<OutlineEntry>& entries);

}  // namespace tavrin::document
