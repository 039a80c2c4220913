#include "tavrin-element/exchange_compare.hpp"

#include <map>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-element/exchange_lines.hpp"
#include "tavrin-markdown-ast/white_space.hpp"
#include "tavrin-template/boundary_lines.hpp"

namespace tavrin::element {

namespace ws = tavrin::markdown_ast;

namespace {

std::string_view glyph_rest_or_self(std::string_view t, bool& glyphed) {
  glyphed = t.size() > 3 && t.starts_with(kGlyphPrefix);
  return glyphed ? t.substr(kGlyphPrefix.size()) : t;
}

}  // namespace

std::string strip_boundary_lines(std::string_view text) {
  std::string out;
  template_::LineCursor cursor{text};
  bool first = true;
  while (auto line = template_::next_line_without_boundary_marker(cursor)) {
    if (!first) out.push_back('\n');
    out.append(*line);
    first = false;
  }
  return out;
}

bool exchange_changed_ignoring_boundaries(std::optional<std::string_view> first, std::string_view second) {
  if (!first) return false;
  auto a = exchange_content(*first);
  auto b = exchange_content(second);
  if (!a || !b) return false;
  return strip_boundary_lines(*a) != strip_boundary_lines(*b);
}

bool existing_prompt_duplicated(std::string_view first, std::string_view second) {
  auto a = exchange_content(first);
  auto b = exchange_content(second);
  if (!a || !b) return false;
  auto before = count_prompt_texts(*a);
  auto after = count_prompt_texts(*b);
  for (const auto& [prompt, count] : after) {
    auto it = before.find(prompt);
    if (it != before.end() && count > it->second) return true;
  }
  return false;
}

std::size_t count_new_prompt_occurrences(std::string_view first, std::string_view second) {
  auto a = exchange_content(first);
  auto b = exchange_content(second);
  if (!a || !b) return 0;
  auto before = count_classified_prompts(*a);
  auto after = count_classified_prompts(*b);
  std::size_t total = 0;
  for (const auto& [prompt, count] : after) {
    auto it = before.find(prompt);
    std::size_t old = it == before.end() ? 0 : it->second;
    if (count > old) total += count - old;
  }
  return total;
}

std::size_t count_duplicate_prompt_lines(std::string_view text) {
  auto content = exchange_content(text).value_or(text);
  PromptCounts seen;
  std::size_t duplicates = 0;
  for (auto line : exchange_prompt_lines(content)) {
    bool glyphed = false;
    auto t = ws::trim_white_space(glyph_rest_or_self(ws::trim_end_white_space(line), glyphed));
    if (t.empty()) continue;
    if (seen[std::string(t)]++ > 0) ++duplicates;
  }
  return duplicates;
}

std::vector<std::string> lines_given_prompt_glyph(std::string_view first, std::string_view second) {
  auto a = exchange_content(first).value_or(std::string_view());
  auto b = exchange_content(second).value_or(std::string_view());
  std::vector<std::string> out;
  if (a == b) return out;
  auto la = split_lines(a);
  auto lb = split_lines(b);
  for (std::size_t i = 0; i < la.size() && i < lb.size(); ++i) {
    if (lb[i].size() >= 4 && lb[i].starts_with(kGlyphPrefix) && lb[i].substr(kGlyphPrefix.size()) == la[i]) {
      out.emplace_back(la[i]);
    }
  }
  return out;
}

std::vector<std::string> prompts_that_lost_glyph(std::string_view first, std::string_view second) {
  auto a = exchange_content(first).value_or(std::string_view());
  auto b = exchange_content(second).value_or(std::string_view());
  std::vector<std::string> out;
  if (a == b) return out;
  std::map<std::string, std::size_t, std::less<>> glyph_second;
  std::map<std::string, std::size_t, std::less<>> plain_second;
  for (auto line : exchange_prompt_lines(b)) {
    auto t = ws::trim_end_white_space(line);
    if (t.empty()) continue;
    bool glyphed = false;
    auto rest = glyph_rest_or_self(t, glyphed);
    ++(glyphed ? glyph_second : plain_second)[std::string(rest)];
  }
  auto first_lines = exchange_prompt_lines(a);
  std::map<std::string, std::size_t, std::less<>> glyph_first;
  for (auto line : first_lines) {
    if (line.size() > 3 && line.starts_with(kGlyphPrefix)) {
      auto rest = ws::trim_end_white_space(line.substr(kGlyphPrefix.size()));
      if (!rest.empty()) ++glyph_first[std::string(rest)];
    }
  }
  std::map<std::string, std::size_t, std::less<>> lost;
  for (const auto& [prompt, g1] : glyph_first) {
    auto g2 = glyph_second.contains(prompt) ? glyph_second.at(prompt) : 0;
    auto p2 = plain_second.contains(prompt) ? plain_second.at(prompt) : 0;
    auto n = std::min(g1 > g2 ? g1 - g2 : 0, p2);
    if (n > 0) lost[prompt] = n;
  }
  for (auto line : first_lines) {
    if (!(line.size() > 3 && line.starts_with(kGlyphPrefix))) continue;
    auto rest = line.substr(kGlyphPrefix.size());
    auto it = lost.find(ws::trim_end_white_space(rest));
    if (it == lost.end() || it->second == 0) continue;
    out.emplace_back(rest);
    --it->second;
  }
  return out;
}

}  // namespace tavrin::element
