#include "tavrin-document-services/document_services.hpp"

#include <utility>

#include "tavrin-element/component.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"
#include "tavrin-prompt-lines/prompt_lines.hpp"

namespace tavrin::document {

Result<std::vector<ComponentSpan>> parse_document_components(std::string_view text) {
  auto parsed = element::parse_components(text);
  if (!parsed) return std::unexpected(parsed.error().to_error());
  std::vector<ComponentSpan> spans;
  spans.reserve(parsed->size());
  for (auto& c : *parsed) spans.push_back({std::move(c.name), c.open_start, c.open_end, c.close_start, c.close_end});
  return spans;
}

Result<std::string> document_body_of(std::string_view text) {
  auto parsed = frontmatter::parse_document_frontmatter(text);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  return std::string(parsed->body);
}

DocumentServices default_document_services() {
  return {parse_document_components, [](std::string_view text) { return frontmatter::strip_pipeline_entry(text); }};
}

PromptLineServices default_prompt_line_services() {
  return {
      [](std::string_view line, bool in_prompt_block) {
        return prompt_lines::prompt_line_is_user_prompt(line, in_prompt_block);
      },
      [](std::string_view line) { return prompt_lines::strip_prompt_line_marker(line); },
      document_body_of,
  };
}

}  // namespace tavrin::document
