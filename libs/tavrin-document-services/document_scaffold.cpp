#include "tavrin-document-services/document_scaffold.hpp"

#include <utility>

#include "tavrin-base/white_space.hpp"
#include "tavrin-element/component.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::document {

const std::string_view kTemplateScaffoldBlock =
    "\n\n"
    "## Status\n\n"
    "<!-- agent:status patch=replace -->\n"
    "<!-- /agent:status -->\n\n"
    "## Exchange\n\n"
    "<!-- agent:exchange patch=append -->\n"
    "<!-- /agent:exchange -->\n\n"
    "## Queue\n\n"
    "<!-- agent:queue -->\n"
    "<!-- /agent:queue -->\n\n"
    "## Backlog\n\n"
    "<!-- agent:backlog -->\n"
    "<!-- /agent:backlog -->\n\n"
    "## Icebox\n\n"
    "<!-- agent:icebox -->\n"
    "<!-- /agent:icebox -->\n";

Result<bool> document_is_template_format(std::string_view text) {
  auto parsed = TAVRIN_TRY(frontmatter::parse_document_frontmatter(text));
  return frontmatter::frontmatter_is_template_format(parsed.frontmatter);
}

Result<std::optional<std::string>> template_scaffold_if_missing(std::string_view text) {
  if (!TAVRIN_TRY(document_is_template_format(text))) return std::optional<std::string>{};
  if (auto components = element::parse_components(text)) {
    for (const auto& c : *components)
      if (c.name == "exchange" || c.name == "status") return std::optional<std::string>{};
  }
  std::string out(trim_end_white_space(text));
  out.append(kTemplateScaffoldBlock);
  return std::optional<std::string>(std::move(out));
}

void add_default_component_modes(frontmatter::ProjectConfig& config) {
  constexpr std::pair<std::string_view, std::string_view> kDefaults[] = {
      {"exchange", "append"}, {"findings", "append"}, {"status", "replace"}};
  for (const auto& [name, mode] : kDefaults) {
    if (config.components.contains(std::string(name))) continue;
    frontmatter::ComponentConfig entry;
    entry.patch = std::string(mode);
    entry.merge_strategy.clear();
    entry.timestamp = false;
    entry.max_entries = 0;
    entry.max_lines = 0;
    config.components.emplace(std::string(name), std::move(entry));
  }
}

}  // namespace tavrin::document
