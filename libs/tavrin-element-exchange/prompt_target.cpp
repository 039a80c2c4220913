#include "tavrin-element-exchange/prompt_target.hpp"

#include "tavrin-base/text_lines.hpp"
#include "tavrin-diff/prompt_text_lines.hpp"
#include "tavrin-element/exchange_lines.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::element_exchange {

namespace ws = tavrin::markdown_ast;

namespace {

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  while (true) {
    text = ws::trim_start_white_space(text);
    if (text.empty()) break;
    auto end = ws::find_white_space(text);
    words.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end);
  }
  return words;
}

}  // namespace

std::optional<std::string> prompt_text_for_document(const std::filesystem::path& document, std::string_view prompt,
                                                    const PathCanonicalizer& canonicalize) {
  auto trimmed = ws::trim_white_space(prompt);
  if (trimmed.empty()) return std::nullopt;
  auto lines = split_lines(trimmed);
  std::size_t first = 0;
  while (first < lines.size() && ws::trim_white_space(lines[first]).empty()) ++first;
  if (first == lines.size()) return std::string(trimmed);
  auto words = split_words(lines[first]);
  auto command = diff::prompt_command_words(words);
  if (!command) return std::string(trimmed);
  if (command->kind != diff::PromptCommand::Kind::Plain) return std::nullopt;

  std::string command_text;
  for (std::size_t i = command->consumed; i < words.size(); ++i) {
    if (!command_text.empty()) command_text.push_back(' ');
    command_text.append(words[i]);
  }
  std::string rest;
  for (std::size_t i = first + 1; i < lines.size(); ++i) {
    if (i > first + 1) rest.push_back('\n');
    rest.append(lines[i]);
  }
  auto a = std::string(ws::trim_white_space(command_text));
  auto b = std::string(ws::trim_white_space(rest));
  std::string text = !a.empty() && !b.empty() ? a + "\n" + b : (!a.empty() ? a : b);

  std::filesystem::path file(command->file);
  if (file.is_relative()) {
    auto parent = document.parent_path();
    file = parent.empty() ? document / file : parent / file;
  }
  auto same = canonicalize(file) == canonicalize(document);
  if (!same || ws::trim_white_space(text).empty()) return std::nullopt;
  return text;
}


std::vector<std::string> bug_tag_texts(const std::vector<std::string>& prompt_texts,
                                       const std::vector<diff::ClassifiedBlock>& changes) {
  if (!diff::prompt_carries_bug_tag(prompt_texts)) return {};
  for (auto kind : {diff::PromptChangeKind::ContentEdit, diff::PromptChangeKind::PromptTarget}) {
    std::vector<std::string> texts;
    for (const auto& change : changes) {
      if (change.kind != kind) continue;
      for (auto& task : diff::split_prompt_tasks(change.text)) texts.push_back(std::move(task));
    }
    if (!texts.empty()) return texts;
  }
  return {std::string(diff::kBugTag)};
}

}  // namespace tavrin::element_exchange
