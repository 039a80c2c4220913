#include "tavrin-document/component_span.hpp"

#include "tavrin-base/fatal.hpp"

namespace tavrin::document {

void check_component_spans(std::string_view text, const std::vector<ComponentSpan>& components) {
  std::size_t previous_open = 0;
  for (const auto& c : components) {
    bool ordered = c.open_start <= c.content_start && c.content_start <= c.content_end &&
                   c.content_end <= c.close_end && c.close_end <= text.size() && c.open_start >= previous_open;
    if (!ordered) fatal_stop("component spans lie outside the parsed text for component '" + c.name + "'");
    previous_open = c.open_start;
  }
}

Result<std::vector<ComponentSpan>> parse_component_spans(const DocumentServices& services, std::string_view text) {
  if (!services.parse_components) fatal_stop("document services have no component parser");
  auto spans = services.parse_components(text);
  if (spans) check_component_spans(text, *spans);
  return spans;
}

}  // namespace tavrin::document
