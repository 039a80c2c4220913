#pragma once
// Reading and replacing a whole document for the document utilities.
//
// No document can be held by an editor or a session's write queue in this
// build (nothing that opens one is available), so the file on disk is the
// current text and the document file write is the whole write. Both go
// through the realtime document layer once it exists. A command that
// rewrites a document holds its lock (document_lock.hpp) across both.

#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin::commands::handlers {

// The document's current text; a failure names `label` and the file.
Result<std::string> resolve_current_document(const std::string& file, std::string_view label);

// Replaces the whole document at once; `before` is the text the change
// started from (see tavrin::document::write_document_file).
Status serialized_atomic_write(const std::string& file, std::string_view before, std::string_view text);

// "file not found: <file>" unless the file's metadata can be read.
Status require_existing_file(const std::string& file);

}  // namespace tavrin::commands::handlers
