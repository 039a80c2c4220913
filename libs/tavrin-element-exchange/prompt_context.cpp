#include "tavrin-element-exchange/prompt_context.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "tavrin-element/exchange_lines.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::element_exchange {

namespace ws = tavrin::markdown_ast;

namespace {

bool contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
  for (auto w : words) {
    if (text.find(w) != std::string_view::npos) return true;
  }
  return false;
}

bool is_requirement(std::string_view prompt) {
  auto lower = ws::ascii_lowercase(prompt);
  if (!contains_any(lower, {"backlog", "pending", "todo", "icebox", "exchange", "response"})) return false;
  return contains_any(lower, {"2-level", "two-level", "two level", "numeric list", "numbered list", "bullet list",
                              "organize", "format", "grouped", "section", "sections", "heading", "headings",
                              "priority", "top"}) ||
         contains_any(lower, {"use a ", "use an ", "keep ", "place ", "preserve "});
}

std::string framed(const std::optional<std::string>& text) {
  return text ? "\n\n" + *text + "\n" : std::string();
}

}  // namespace

std::optional<std::string> carry_forward_formatting_requirements(std::string_view document) {
  std::vector<std::string> requirements;
  std::optional<std::string> open;
  auto finish = [&] {
    if (!open) return;
    if (is_requirement(*open)) {
      bool seen = false;
      for (const auto& r : requirements) seen = seen || r == *open;
      if (!seen) requirements.push_back(*open);
    }
    open.reset();
  };
  for (auto line : element::exchange_text_lines(document)) {
    auto rest = ws::trim_start_white_space(line);
    if (rest.starts_with(element::kPromptGlyph)) {
      finish();
      auto first = ws::trim_start_white_space(rest.substr(element::kPromptGlyph.size()));
      if (!first.empty()) open = std::string(first);
      continue;
    }
    if (open && !ws::trim_white_space(line).empty() && (line.starts_with(' ') || line.starts_with('\t'))) {
      open->push_back('\n');
      open->append(ws::trim_start_white_space(line));
      continue;
    }
    finish();
  }
  finish();
  if (requirements.empty()) return std::nullopt;
  std::string out =
      "Active document-level formatting / structure requirements carried forward from earlier user prompts:\n"
      "Preserve these when they still apply to the component or response you are updating.\n"
      "If your response-format rules prevent an exact match, say that explicitly instead of silently flattening "
      "the structure.\n\n";
  for (std::size_t i = 0; i < requirements.size(); ++i) {
    out += fmt::format("<requirement index=\"{}\">\n{}\n</requirement>\n\n", i + 1, requirements[i]);
  }
  return out;
}

std::string session_prompt_text(const SessionPromptInput& input) {
  auto changes = framed(input.rendered_changes);
  auto requirements = framed(carry_forward_formatting_requirements(input.document));
  constexpr std::string_view kClosingRest =
      "\nFormat your response as patch blocks targeting document components.\n"
      "Example: <!-- patch:exchange -->\\nYour response\\n<!-- /patch:exchange -->";
  std::string out;
  if (input.edited) {
    out = "The user edited the session document. Here is the diff since the last run:";
    out += "\n\n<diff>\n" + input.diff + "\n</diff>\n\n";
    out += changes + requirements + input.context;
    out += "Respond to the user's new content. Write your response in markdown.";
  } else {
    out = "The user is starting a session document. Here is the full document:";
    out += "\n\n" + requirements + "<document>\n" + input.document + "\n</document>\n\n";
    out += "Respond to the user's content. Write your response in markdown.";
  }
  out += kClosingRest;
  return out;
}

std::string format_remote_host_scope_note(const std::vector<std::string>& targets) {
  std::string note = targets.empty()
                         ? std::string("No required SSH targets are declared for this document.")
                         : fmt::format("Declared required SSH targets for this document: {}.", fmt::join(targets, ", "));
  return "<remote_host_scope>\n" + note +
         "\nGlobally approved SSH commands, ambient SSH config, and unrelated project history are not evidence that a "
         "named remote host belongs to this document's project. Use a named remote host only when the current user "
         "prompt, this session document/frontmatter, project-local `.tavrin/config.toml`, or project-local runbooks "
         "explicitly identify it; otherwise ask or record a follow-up to confirm the intended host.\n"
         "</remote_host_scope>\n\n";
}

std::string full_document_context(std::string_view scope_note, std::string_view document) {
  std::string out(scope_note);
  out += "The full document is now:\n\n<document>\n";
  out += document;
  out += "\n</document>\n\n";
  return out;
}

}  // namespace tavrin::element_exchange
