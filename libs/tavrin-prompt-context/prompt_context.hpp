#pragma once
// Texts a turn puts around the session document in the agent's prompt: the
// carried-forward formatting requirements, the turn introduction, the
// remote-host scope note and the document context.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-element/accretion_report.hpp"
#include "tavrin-frontmatter/ssh_targets.hpp"

namespace tavrin::prompt_context {

// Earlier prompts that state document-level formatting or structure
// requirements, as one block; none when there are none.
std::optional<std::string> carry_forward_formatting_requirements(std::string_view document);

struct SessionPromptInput {
  std::string diff;
  std::string document;
  std::string context;  // the document context text
  bool edited = false;  // the diff form (set) or the full-document form
};

// The introduction of a stream turn.
std::string session_prompt_text(const SessionPromptInput& input);

// The scope note for the document's declared SSH targets, read from its
// frontmatter against the project's SSH settings.
std::string remote_host_scope_note(std::string_view document, const frontmatter::DocumentSshContext& ssh);

// The scope note for a list of targets.
std::string format_remote_host_scope_note(const std::vector<std::string>& required_ssh_targets);

// The full-document form of the document context, after the scope note.
std::string full_document_context(std::string_view scope_note, std::string_view document);

// "#" and a name (ASCII letters, digits, "-", "_"), not behind another "#";
// sorted, each once.
std::vector<std::string> prompt_reference_tokens(std::string_view text);

struct ResponseTocEntry {
  enum class Source { Live, Archive };
  std::string locator;
  std::string heading;
  std::string preview;
  std::vector<std::string> refs;
  std::optional<std::string> archived_at;
  Source source = Source::Live;
};

// The entry list of the response table of contents as text, or the
// placeholder sentence when there is none.
std::string format_response_toc(const std::vector<ResponseTocEntry>& entries);

// Where the document context finds what lies outside the document text. A
// missing lookup, or one that fails, contributes nothing.
struct DocumentContextSources {
  // (document text, reference filter, limit) -> entries of the live document
  std::function<Result<std::vector<ResponseTocEntry>>(std::string_view, const std::optional<std::string>&, std::size_t)>
      live_response_toc;
  // (document path, reference filter, limit) -> entries of the project's archive
  std::function<Result<std::vector<ResponseTocEntry>>(const std::filesystem::path&, const std::optional<std::string>&,
                                                      std::size_t)>
      archived_response_toc;
  // (document path, document text, prompt texts) -> the rendered dynamic
  // code-context block, none when there is none
  std::function<Result<std::optional<std::string>>(const std::filesystem::path&, std::string_view,
                                                   const std::vector<std::string>&)>
      dynamic_context_block;
};

// The document context after `scope_note`: the full document, or the bounded
// recent-context pack when the session has accreted too much context; then
// the dynamic code context when `with_dynamic_context` is set.
std::string build_document_context(const std::filesystem::path& document_path, std::string_view diff,
                                   std::string_view document,
                                   const std::optional<element::SessionAccretionReport>& accretion,
                                   std::string_view scope_note, bool with_dynamic_context,
                                   const DocumentContextSources& sources);

// The scope note, then the document context with the dynamic context on.
std::string document_context_text(const std::filesystem::path& document_path, std::string_view diff,
                                  std::string_view document,
                                  const std::optional<element::SessionAccretionReport>& accretion,
                                  const frontmatter::DocumentSshContext& ssh, const DocumentContextSources& sources);

}  // namespace tavrin::prompt_context
