#pragma once
// The `outline` command's work: the section table of a document, as text or
// JSON, ready to print.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin::document {

// Splits a document into frontmatter and body and returns the body, or the
// frontmatter's parse error (the frontmatter code's
// `parse_document_frontmatter`, keeping only the body).
using FrontmatterBodyOf = std::function<Result<std::string>(std::string_view document_text)>;

// What `tavrin outline <path> [--json]` prints: fails with
// "file not found: <path>" when the path's metadata cannot be read; reads the
// document (from disk), splits off its frontmatter (an error is returned
// unchanged) and renders the outline of the body.
Result<std::string> outline_output(const std::filesystem::path& document, bool json, const FrontmatterBodyOf& body_of);

}  // namespace tavrin::document
