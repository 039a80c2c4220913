#pragma once
// Prompt targeting against the real file system.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin::element {

// The canonical form of the path, or the path unchanged when it cannot be
// made canonical (it does not exist, or a folder cannot be read).
std::filesystem::path canonical_or_unchanged(const std::filesystem::path& path);

// The text of the prompt meant for the document, paths made canonical
// through the file system.
std::optional<std::string> prompt_text_for_document(const std::filesystem::path& document, std::string_view prompt);

}  // namespace tavrin::element
