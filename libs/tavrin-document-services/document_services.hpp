#pragma once
// The production services of the document projections: the component
// model's parser, the frontmatter code and the prompt-line tests, handed to
// the projection functions of tavrin-document, which take them as arguments
// so that they stay free of those libraries. This library sits above both
// sides, so neither the component model nor the frontmatter code ever
// depends on the projections.

#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-document/commit_normalization.hpp"
#include "tavrin-document/component_span.hpp"

namespace tavrin::document {

// The component model's parse of a whole text, as the projections' spans;
// the parse error carries the component model's message.
Result<std::vector<ComponentSpan>> parse_document_components(std::string_view text);

// The document's body after its frontmatter block (the whole text when there
// is none), or the frontmatter's parse error.
Result<std::string> document_body_of(std::string_view text);

// The component parser and the removal of the frontmatter's pipeline entry.
DocumentServices default_document_services();

// The prompt-line tests and the frontmatter split used by the commit form.
PromptLineServices default_prompt_line_services();

}  // namespace tavrin::document
