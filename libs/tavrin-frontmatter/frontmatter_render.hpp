#pragma once
// Writing a Frontmatter record back as the document's canonical block.

#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::frontmatter {

// "---\n" + the record as YAML in its fixed key order + `kept_lines` (the
// block's lines the record does not hold, see unknown_frontmatter_lines) +
// "---\n" + body.
Result<std::string> render_document_with_frontmatter(const Frontmatter& fm, std::string_view body,
                                                     std::string_view kept_lines = {});

// As render_document_with_frontmatter, keeping the unknown lines of the
// frontmatter block of `document`, the text the record was read from.
Result<std::string> rerender_document_frontmatter(std::string_view document, const Frontmatter& fm,
                                                  std::string_view body);

// The YAML text of the record alone (each entry ending in a line feed; "{}\n"
// for a record with nothing to write).
std::string render_frontmatter_yaml(const Frontmatter& fm);

// The YAML mapping `tavrin_pipeline:` with the pipeline's present fields.
std::string render_pipeline_yaml(const TavrinPipeline& pipeline);

}  // namespace tavrin::frontmatter
