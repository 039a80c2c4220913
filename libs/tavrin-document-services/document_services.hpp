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
#include "tavrin-document/compact_projection.hpp"
#include "tavrin-document/component_span.hpp"
#include "tavrin-document/editor_patch_check.hpp"
#include "tavrin-document/queue_free_authority.hpp"
#include "tavrin-document/queue_head.hpp"
#include "tavrin-document/tracked_components.hpp"
#include "tavrin-document/tracked_items.hpp"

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

// The backlog code's item reader and id normalization.
TrackedListServices default_tracked_list_services();

// The backlog code's in-progress marker rewrite of one tracked list.
InProgressRetargeter default_in_progress_retargeter();

// The backlog code's reader of `after=` prerequisite tokens.
AfterTokenParser default_after_token_parser();

// The Markdown layer's node-patch application.
NodePatchApplier default_node_patch_applier();

// The component model's exchange sections, response titles and summary
// text helpers.
ExchangeSummaryServices default_exchange_summary_services();

// The queue code's removal of its control lines.
QueueKeyLineFilter default_queue_key_line_filter();

}  // namespace tavrin::document
