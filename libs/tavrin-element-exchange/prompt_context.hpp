#pragma once
// Texts a turn puts around the session document in the agent's prompt: the
// carried-forward formatting requirements, the turn introduction and the
// remote-host scope note.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::element_exchange {

// Earlier prompts that state document-level formatting or structure
// requirements, as one block; none when there are none.
std::optional<std::string> carry_forward_formatting_requirements(std::string_view document);

struct SessionPromptInput {
  std::string diff;
  std::string document;
  std::string context;
  bool edited = false;
  // The prompt-bearing changes of the diff, as the prompt builder renders
  // them (none when it finds none).
  std::optional<std::string> rendered_changes;
};

// The introduction of a stream turn: the diff form or the full-document form.
std::string session_prompt_text(const SessionPromptInput& input);

// The scope note for the document's declared SSH targets.
std::string format_remote_host_scope_note(const std::vector<std::string>& required_ssh_targets);

// The full-document form of the document context, after the scope note.
std::string full_document_context(std::string_view scope_note, std::string_view document);

}  // namespace tavrin::element_exchange
