#include "tavrin-element/leaked_lines.hpp"

#include <map>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-element/exchange_lines.hpp"
#include "tavrin-element/summaries.hpp"
#include "tavrin-markdown-ast/white_space.hpp"
#include "tavrin-prompt-lines/prompt_lines.hpp"

namespace tavrin::element {

namespace ws = tavrin::markdown_ast;

namespace {

std::vector<std::string_view> pieces(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start < text.size()) {
    auto nl = text.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    out.push_back(text.substr(start, end - start));
    start = end;
  }
  return out;
}

std::string_view line_key(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

std::optional<LeakedLinesRemoval> strip_leaked_response_lines(std::string_view baseline, std::string_view current,
                                                              std::string_view response,
                                                              const ResponsePresence& already_present) {
  if (baseline == current) return std::nullopt;
  if (ws::is_all_white_space(response)) return std::nullopt;
  if (already_present && already_present(current, response)) return std::nullopt;

  std::map<std::string_view, std::size_t> baseline_counts;
  for (auto line : pieces(baseline)) ++baseline_counts[line_key(line)];
  std::map<std::string_view, std::size_t> response_counts;
  for (auto line : pieces(response)) {
    if (!ws::is_all_white_space(line)) ++response_counts[line_key(line)];
  }

  auto lines = pieces(current);
  std::vector<bool> drop(lines.size(), false);
  std::size_t removed = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto key = line_key(lines[i]);
    if (auto it = baseline_counts.find(key); it != baseline_counts.end() && it->second > 0) {
      --it->second;
      continue;
    }
    if (auto it = response_counts.find(key); it != response_counts.end() && it->second > 0) {
      --it->second;
      drop[i] = true;
      ++removed;
    }
  }
  if (removed < 2) return std::nullopt;

  // A leak is one run of the response's lines; a kept non-blank line between
  // two removals means the matches are scattered, so nothing is removed.
  std::size_t first = 0;
  std::size_t last = 0;
  bool seen = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!drop[i]) continue;
    if (!seen) first = i;
    last = i;
    seen = true;
  }
  for (std::size_t i = first; i <= last; ++i) {
    if (!drop[i] && !ws::is_all_white_space(lines[i])) return std::nullopt;
  }

  std::string out;
  out.reserve(current.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!drop[i]) out.append(lines[i]);
  }
  if (out == current) return std::nullopt;
  return LeakedLinesRemoval{std::move(out), removed};
}

std::vector<std::string> exchange_prompt_texts(std::string_view content) {
  std::vector<std::string> out;
  for (auto line : split_lines(content)) {
    auto t = ws::trim_white_space(line);
    if (t.starts_with(kPromptGlyph)) {
      out.emplace_back(ws::trim_white_space(t.substr(kPromptGlyph.size())));
    } else if (prompt_lines::prompt_line_is_request(t)) {
      out.emplace_back(t);
    }
  }
  return out;
}

std::string normalize_prompt_text(std::string_view text) {
  auto t = ws::trim_white_space(text);
  while (t.starts_with(kPromptGlyph)) t.remove_prefix(kPromptGlyph.size());
  return collapse_white_space(ws::ascii_lowercase(ws::trim_white_space(t)));
}

bool exchange_has_operator_prompt_drift(std::string_view reference, std::string_view current,
                                        std::optional<std::string_view> expected_prompt) {
  auto ref_parsed = parse_components(reference);
  auto cur_parsed = parse_components(current);
  if (!ref_parsed || !cur_parsed) return true;
  const auto* ref_exchange = find_component(*ref_parsed, "exchange");
  const auto* cur_exchange = find_component(*cur_parsed, "exchange");
  if (ref_exchange == nullptr || cur_exchange == nullptr) return true;

  std::map<std::string, std::size_t, std::less<>> reference_counts;
  for (auto& p : exchange_prompt_texts(ref_exchange->content(reference))) ++reference_counts[p];
  std::map<std::string, std::size_t, std::less<>> seen;
  const std::string expected = expected_prompt ? normalize_prompt_text(*expected_prompt) : std::string();
  for (const auto& prompt : exchange_prompt_texts(cur_exchange->content(current))) {
    auto so_far = ++seen[prompt];
    auto it = reference_counts.find(prompt);
    if (so_far <= (it == reference_counts.end() ? 0 : it->second)) continue;
    if (!expected_prompt) return true;
    auto form = normalize_prompt_text(prompt);
    if (form.empty() || expected.empty()) return true;
    if (form == expected || form.find(expected) != std::string::npos || expected.find(form) != std::string::npos) {
      continue;
    }
    std::vector<std::string_view> words;
    std::string_view rest = expected;
    while (!rest.empty()) {
      auto sp = rest.find(' ');
      words.push_back(rest.substr(0, sp));
      if (sp == std::string_view::npos) break;
      rest.remove_prefix(sp + 1);
    }
    bool all = words.size() >= 2;
    for (auto w : words) all = all && form.find(w) != std::string::npos;
    if (!all) return true;
  }
  return false;
}

}  // namespace tavrin::element
