#pragma once
// Writing a Frontmatter record back as the document's canonical block.

#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::frontmatter {

// "---\n" + the record as YAML in its fixed key order + "---\n" + body.
Result<std::string> render_document_with_frontmatter(const Frontmatter& fm, std::string_view body);

// The YAML text of the record alone (each entry ending in a line feed; "{}\n"
// for a record with nothing to write).
std::string render_frontmatter_yaml(const Frontmatter& fm);

// The YAML mapping `tavrin_pipeline:` with the pipeline's present fields.
std::string render_pipeline_yaml(const TavrinPipeline& pipeline);

}  // namespace tavrin::frontmatter
