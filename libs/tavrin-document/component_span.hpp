#pragma once
// What the projections of this library need to know about a document's
// `<!-- agent:NAME -->` components, and the neighbouring text services they
// call. The component parser and the frontmatter code live in their own
// libraries; callers hand them in here (the production set is
// default_document_services() of tavrin-document-services), so every
// function of this library stays a pure function of its arguments.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"

namespace tavrin::document {

// One parsed component: its name and four byte offsets into the parsed text.
// open_start is the "<!--" of the opening marker; content_start the end of
// the opening marker (after its "-->" and one line feed that follows it);
// content_end the "<!--" of the closing marker; close_end the end of the
// closing marker (after its "-->" and one line feed that follows it).
struct ComponentSpan {
  std::string name;
  std::size_t open_start = 0;
  std::size_t content_start = 0;
  std::size_t content_end = 0;
  std::size_t close_end = 0;

  friend bool operator==(const ComponentSpan&, const ComponentSpan&) = default;
};

// Parses the components of a text: every component, nested ones included,
// sorted by open_start (stable), or the parse error (invalid name, closing
// marker without opening marker, unclosed component, mismatched names).
// Markers inside code are not recognised.
using ComponentParser = std::function<Result<std::vector<ComponentSpan>>(std::string_view text)>;

// A whole-text pass that cannot fail.
using TextPass = std::function<std::string(std::string_view text)>;

// The neighbouring services the normalization passes call.
struct DocumentServices {
  // The component model's parser.
  ComponentParser parse_components;
  // The frontmatter code's removal of the `tavrin_pipeline:` block from a
  // leading frontmatter block.
  TextPass strip_frontmatter_pipeline_block;
};

// Stops the process when the spans do not lie inside `text` in order: spans
// that do not belong to the text are a programming error.
void check_component_spans(std::string_view text, const std::vector<ComponentSpan>& components);

// Parses with services.parse_components and checks that the spans it gives
// lie inside the text and in order; a parser that hands back impossible
// offsets is a programming error and stops the process.
Result<std::vector<ComponentSpan>> parse_component_spans(const DocumentServices& services, std::string_view text);

// The component's content (between its two markers).
inline std::string_view component_content(std::string_view text, const ComponentSpan& c) {
  return text.substr(c.content_start, c.content_end - c.content_start);
}

// The first component named `name`, or nullptr.
inline const ComponentSpan* first_component_named(const std::vector<ComponentSpan>& components,
                                                  std::string_view name) {
  for (const auto& component : components)
    if (component.name == name) return &component;
  return nullptr;
}

}  // namespace tavrin::document
