#include "tavrin-prompt-context/prompt_context.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <set>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-diff/prompt_changes.hpp"
#include "tavrin-diff/prompt_text_lines.hpp"
#include "tavrin-element/component.hpp"
#include "tavrin-element/exchange_lines.hpp"
#include "tavrin-prompt-context/response_context.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::prompt_context {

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
  for (auto line : split_lines(document)) {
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
  auto changes = framed(diff::render_prompt_bearing_changes(input.diff));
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


std::string remote_host_scope_note(std::string_view document, const frontmatter::DocumentSshContext& ssh) {
  std::vector<std::string> targets;
  if (auto read = frontmatter::parse_frontmatter_with_ssh_targets(document, ssh)) {
    targets = read->frontmatter.required_ssh_targets;
  } else if (auto plain = frontmatter::parse_document_frontmatter(document)) {
    targets = plain->frontmatter.required_ssh_targets;
  }
  return format_remote_host_scope_note(targets);
}

std::vector<std::string> prompt_reference_tokens(std::string_view text) {
  auto is_name_char = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  };
  std::set<std::string> tokens;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '#' || (i > 0 && text[i - 1] == '#')) continue;
    auto end = i + 1;
    while (end < text.size() && is_name_char(text[end])) ++end;
    if (end > i + 1) tokens.emplace(text.substr(i, end - i));
  }
  return {tokens.begin(), tokens.end()};
}

std::string format_response_toc(const std::vector<ResponseTocEntry>& entries) {
  if (entries.empty()) return "No live or archived response TOC entries are available yet.";
  std::string out;
  for (const auto& entry : entries) {
    if (!out.empty()) out.push_back('\n');
    out += fmt::format("<entry locator=\"{}\" source=\"{}\"", entry.locator,
                       entry.source == ResponseTocEntry::Source::Archive ? "archive" : "live");
    if (entry.archived_at) out += fmt::format(" archived_at=\"{}\"", *entry.archived_at);
    out += fmt::format(">\nheading: {}\npreview: {}", entry.heading, entry.preview);
    if (!entry.refs.empty()) out += fmt::format("\nrefs: {}", fmt::join(entry.refs, ", "));
    out += "\n</entry>";
  }
  return out;
}

namespace {

// The turn's prompt texts: its prompt targets, else its build and test
// requests.
std::vector<std::string> document_prompt_texts(std::string_view diff_text) {
  std::vector<std::string> texts;
  for (const auto& change : diff::collect_prompt_bearing_changes(diff_text)) {
    if (change.kind != diff::PromptChangeKind::PromptTarget) continue;
    if (auto t = ws::trim_white_space(change.text); !t.empty()) texts.emplace_back(t);
  }
  if (!texts.empty()) return texts;
  for (auto& request : diff::detect_build_test_requests(diff_text))
    if (std::find(texts.begin(), texts.end(), request) == texts.end()) texts.push_back(std::move(request));
  return texts;
}

std::string response_toc(const std::filesystem::path& document_path, std::string_view document,
                         const std::vector<std::string>& prompt_texts, const DocumentContextSources& sources) {
  std::set<std::string> refs;
  for (const auto& text : prompt_texts)
    for (auto& token : prompt_reference_tokens(text)) refs.insert(std::move(token));
  std::optional<std::string> first_ref;
  if (!refs.empty()) first_ref = *refs.begin();

  std::vector<ResponseTocEntry> entries;
  if (sources.live_response_toc) {
    if (auto live = sources.live_response_toc(document, first_ref, 6)) entries = std::move(*live);
  }
  auto add_archived = [&](const std::optional<std::string>& ref) {
    if (!sources.archived_response_toc) return;
    auto archived = sources.archived_response_toc(document_path, ref, 3);
    if (!archived) return;
    for (auto& entry : *archived) {
      bool listed = std::any_of(entries.begin(), entries.end(),
                                [&](const ResponseTocEntry& e) { return e.locator == entry.locator; });
      if (!listed) entries.push_back(std::move(entry));
    }
  };
  if (refs.empty()) {
    add_archived(std::nullopt);
  } else {
    for (const auto& ref : refs) add_archived(ref);
  }
  return format_response_toc(entries);
}

}  // namespace

std::string build_document_context(const std::filesystem::path& document_path, std::string_view diff,
                                   std::string_view document,
                                   const std::optional<element::SessionAccretionReport>& accretion,
                                   std::string_view scope_note, bool with_dynamic_context,
                                   const DocumentContextSources& sources) {
  auto prompt_texts = document_prompt_texts(diff);
  std::string out;
  std::optional<std::vector<element::Component>> components;
  bool bounded = accretion && accretion->level != element::AccretionLevel::Healthy && !prompt_texts.empty();
  if (bounded) {
    if (auto parsed = element::parse_components(document)) components = std::move(*parsed);
  }
  if (components) {
    ResponseContextInput input{std::move(*components), document, *accretion, prompt_texts,
                               response_toc(document_path, document, prompt_texts, sources), std::string(scope_note)};
    out = build_response_context(input);
  } else {
    out = full_document_context(scope_note, document);
  }
  if (with_dynamic_context && sources.dynamic_context_block) {
    if (auto block = sources.dynamic_context_block(document_path, document, prompt_texts); block && *block) {
      out += "\n\n";
      out += **block;
    }
  }
  return out;
}

std::string document_context_text(const std::filesystem::path& document_path, std::string_view diff,
                                  std::string_view document,
                                  const std::optional<element::SessionAccretionReport>& accretion,
                                  const frontmatter::DocumentSshContext& ssh, const DocumentContextSources& sources) {
  return build_document_context(document_path, diff, document, accretion, remote_host_scope_note(document, ssh), true,
                                sources);
}

}  // namespace tavrin::prompt_context
