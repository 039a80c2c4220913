#pragma once
// The commit-normalized text: the authority text in which the user's prompt
// lines directly above a response heading in the `exchange` component carry
// the prompt glyph "❯ ", so committed history shows which lines were the
// user's.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-document/component_span.hpp"

namespace tavrin::document {

// The Markdown layer's prompt-line readers and the frontmatter split.
struct PromptLineServices {
  // Whether one trimmed line reads as a user prompt (`prompt_line_is_user_prompt`).
  std::function<bool(std::string_view trimmed_line, bool in_prompt_block)> prompt_line_is_user_prompt;
  // The text of a list item line, none for other lines (`strip_prompt_line_marker`).
  std::function<std::optional<std::string>(std::string_view line)> strip_prompt_line_marker;
  // The body of a document after its frontmatter, or the frontmatter's
  // parse error (`parse_document_frontmatter`).
  std::function<Result<std::string>(std::string_view text)> frontmatter_body_of;
};

// The authority text with mark_exchange_prompt_lines applied to every
// top-level `exchange` component of the body; the authority text itself
// when the frontmatter or the components do not parse or nothing changes.
std::string commit_normalize_exchange(std::string_view text, const DocumentServices& services,
                                      const PromptLineServices& prompts);

// The prompt lines above each response heading ("### Re:", "#### Re:",
// "##### Re:") outside fences get "❯ " after their indentation: the whole
// block under a boundary comment, otherwise from its first line that reads
// as a user prompt. Line ends are kept as they were.
std::string mark_exchange_prompt_lines(std::string_view text, const PromptLineServices& prompts);

// The text with the content of every top-level component removed; none when
// the components do not parse.
std::optional<std::string> component_skeleton(std::string_view text, const DocumentServices& services);

// The authority text, trimmed.
std::string normalized_trimmed_document(std::string_view text, const DocumentServices& services);

}  // namespace tavrin::document
