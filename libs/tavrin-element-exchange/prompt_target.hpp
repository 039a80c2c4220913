#pragma once
// Which text of a person's prompt is meant for a given document (an ordinary
// request, or a "/tavrin <file> ..." command line that names this document),
// and which texts the plan takes from a prompt tagged as a bug report.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-diff/change_blocks.hpp"

namespace tavrin::element_exchange {

// Makes a path canonical; the caller supplies the file-system lookup (a path
// that cannot be made canonical comes back unchanged).
using PathCanonicalizer = std::function<std::filesystem::path(const std::filesystem::path&)>;

// The text of the prompt meant for the document, or none.
std::optional<std::string> prompt_text_for_document(const std::filesystem::path& document, std::string_view prompt,
                                                    const PathCanonicalizer& canonicalize);

// The task texts of a "#tavrin-bug" prompt: those of its content edits, else
// those of its prompt targets, else the tag itself. Empty without the tag.
std::vector<std::string> bug_tag_texts(const std::vector<std::string>& prompt_texts,
                                       const std::vector<diff::ClassifiedBlock>& changes);

}  // namespace tavrin::element_exchange
