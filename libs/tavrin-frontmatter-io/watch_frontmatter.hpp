#pragma once
// The frontmatter reader the watch targets are built with: the write mode and
// the stream settings of a document, read by the frontmatter code.

#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-document-io/watch_control.hpp"

namespace tavrin::frontmatter {

// The watch values of a document's text (fits document::WatchFrontmatterOf),
// or the frontmatter's parse error.
Result<document::WatchFrontmatter> watch_frontmatter_of(std::string_view document_text);

}  // namespace tavrin::frontmatter
