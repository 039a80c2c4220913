#pragma once
// Checks of the committed (HEAD) version of a document.

#include <filesystem>

namespace tavrin::element {

// True when the exchange of the document's HEAD version quotes HTML-escaped
// component markers. A document that is not committed, a git failure or
// markup that does not parse answer false.
bool committed_exchange_has_escaped_markers(const std::filesystem::path& document);

}  // namespace tavrin::element
