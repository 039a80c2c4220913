#pragma once
// Which text of a person's prompt is meant for a given document: an ordinary
// request, or a "/tavrin <file> ..." command line that names this document.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::element {

struct PromptCommand {
  enum class Kind { Plain, Claim, Compact, CompactExchange };
  Kind kind = Kind::Plain;
  std::string file;
  friend bool operator==(const PromptCommand&, const PromptCommand&) = default;
};

// The command the words form ("/tavrin" or "tavrin" first), or none.
std::optional<PromptCommand> prompt_command_words(const std::vector<std::string_view>& words);

// Makes a path canonical; the caller supplies the file-system lookup (a path
// that cannot be made canonical comes back unchanged).
using PathCanonicalizer = std::function<std::filesystem::path(const std::filesystem::path&)>;

// The text of the prompt meant for the document, or none.
std::optional<std::string> prompt_text_for_document(const std::filesystem::path& document, std::string_view prompt,
                                                    const PathCanonicalizer& canonicalize);

}  // namespace tavrin::element
