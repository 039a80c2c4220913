#pragma once
// What is settled before a document takes part in a session: its
// frontmatter read in its project's configuration context with one readable
// failure message, whether it is a session document at all, and its session
// id (a new one for a document that has none). Nothing here writes a file.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter/document_config_context.hpp"
#include "tavrin-frontmatter/frontmatter_setters.hpp"

namespace tavrin::frontmatter {

// The frontmatter read in the document's own configuration context. A
// failure reads "invalid YAML frontmatter in <path>: <message>", an empty
// line, and the fix-it sentence.
Result<ParsedFrontmatter> parse_frontmatter_in_document_context(const std::filesystem::path& document,
                                                                std::string_view text);
// The same for a caller that already holds the document's context.
Result<ParsedFrontmatter> parse_frontmatter_with_context(const std::filesystem::path& document,
                                                         std::string_view text,
                                                         const DocumentConfigContext& context);

// Refuses a Markdown file that never opted in to sessions: accepted when its
// frontmatter does not parse (that error surfaces where the frontmatter is
// used), when the project sets `auto_session_for_all_md`, when the
// frontmatter sets a session key, or when its project-relative path matches
// a `[documents] include` pattern.
Status require_tavrin_document(std::string_view text, const std::filesystem::path& document);

// The document's session id, drawing a new version-4 UUID from `make_id`
// (by default the system's random source) when it has none. The text comes
// back byte for byte when it already has an id; otherwise only the session
// id is added to its frontmatter. The caller writes the text back.
Result<EnsuredSessionId> ensure_document_session_id(const std::filesystem::path& document, std::string_view text);
Result<EnsuredSessionId> ensure_document_session_id(const std::filesystem::path& document, std::string_view text,
                                                    const std::function<std::string()>& make_id);

}  // namespace tavrin::frontmatter
