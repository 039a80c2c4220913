#pragma once
// The standard components a template-format document gets when a pane is
// claimed for it, and the default patch modes the claim can give the
// project configuration.

#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter/project_config.hpp"

namespace tavrin::document {

// Appended to a template document that lacks both an exchange and a status
// component: two line feeds, then Status, Exchange, Queue, Backlog and
// Icebox sections, each a heading and an empty component.
extern const std::string_view kTemplateScaffoldBlock;

// Whether the document is in the template format (by `tavrin_format`, else
// not template only when the deprecated `tavrin_mode` is "append"), or the
// frontmatter's parse error.
Result<bool> document_is_template_format(std::string_view text);

// The document with the scaffold block appended after its text without
// trailing white space; none when the document is not in the template
// format or already has an exchange or a status component. A component
// markup that does not parse counts as having neither.
Result<std::optional<std::string>> template_scaffold_if_missing(std::string_view text);

// Adds "exchange" → append, "findings" → append and "status" → replace to
// the configuration's components, each only when no entry of that name
// exists. An added entry has only its patch mode: an empty merge strategy,
// no hooks, zero limits and no time stamp.
void add_default_component_modes(frontmatter::ProjectConfig& config);

}  // namespace tavrin::document
