#include "tavrin-document/component_span.hpp"

#include "tavrin-base/fatal.hpp"

namespace tavrin::document {

Result<std::vector<ComponentSpan>> parse_component_spans(const DocumentServices& services, std::string_view text) {
  if (!services.parse_components) fatal_stop("document services have no component parser");
  auto spans = services.parse_components(text);
  if (!spans) return spans;
  std::size_t previous_open = 0;
  for (const auto& c : *spans) {
    bool ordered = c.open_start <= c.content_start && c.content_start <= c.content_end &&
                   c.content_end <= c.close_end && c.close_end <= text.size() && c.open_start >= previous_open;
    if (!ordered) fatal_stop("component parser returned offsets outside the parsed text for component '" + c.name + "'");
    previous_open = c.open_start;
  }
  return spans;
}

}  // namespace tavrin::document
