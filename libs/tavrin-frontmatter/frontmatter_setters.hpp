#pragma once
// Setting single frontmatter fields. Record setters re-render the block in
// its canonical form; the line editors keep every other line byte for byte.
// All of them take the whole document text and return the new text.

#include <functional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::frontmatter {

Result<std::string> set_frontmatter_resume_id(std::string_view document, std::string_view resume_id);

// Session ids later name files, so an id that is not one safe file-name
// component (document::check_session_id_for_file_name) is refused.
Result<std::string> set_frontmatter_session_id(std::string_view document, std::string_view session_id);

struct EnsuredSessionId {
  std::string text;
  std::string session_id;
};
// Gives the document a session id from `make_id` when it has none; a
// document that has one is returned unchanged, byte for byte.
Result<EnsuredSessionId> ensure_frontmatter_session_id(std::string_view document,
                                                       const std::function<std::string()>& make_id);

Result<std::string> set_frontmatter_queue_control(std::string_view document, bool active);
Result<std::string> set_frontmatter_queue_word(std::string_view document, std::string_view word);
Result<std::string> set_frontmatter_format_and_write(std::string_view document, TavrinFormat format,
                                                     TavrinWrite write);

// Line editors.
Result<std::string> write_frontmatter_pipeline_block(std::string_view document, const TavrinPipeline& pipeline);
std::string drop_deprecated_queue_active_line(std::string_view document);

}  // namespace tavrin::frontmatter
