#pragma once
// The bounded recent-context pack sent instead of the whole document once a
// session has accreted too much context: prompt targets, session summary,
// backlog head, response table of contents, the turns the targets belong to
// and the component names.

#include <string>
#include <string_view>
#include <vector>

#include "tavrin-element/accretion_report.hpp"
#include "tavrin-element/component.hpp"

namespace tavrin::prompt_context {

struct ResponseContextInput {
  std::vector<element::Component> components;  // of `document`, in document order
  std::string_view document;
  element::SessionAccretionReport accretion;
  std::vector<std::string> prompt_targets;  // oldest first, trimmed, non-empty
  std::string response_toc;
  std::string preamble;  // placed verbatim just ahead of the block
};

// The pack; every section that finds nothing uses its fallback text.
std::string build_response_context(const ResponseContextInput& input);

// The line trimmed, without a leading prompt glyph, trimmed again.
std::string normalize_match_line(std::string_view line);

}  // namespace tavrin::prompt_context
