#include <array>

#include "tavrin-markdown-ast/white_space.hpp"
#include "tavrin-prompt-lines/prompt_lines.hpp"
#include "tavrin-prompt-lines/prompt_text.hpp"

namespace tavrin::prompt_lines {

using markdown_ast::ascii_lowercase;
using markdown_ast::trim_white_space;

namespace {

constexpr std::array<std::string_view, 14> kProseOpeners = {
    "i updated ",   "i fixed ",   "i added ",   "i implemented ",       "i left ",
    "i dry-ran ",   "recovered ", "confirmed ", "no code files changed", "this closeout ",
    "updated ",     "fixed ",     "added ",     "implemented "};

constexpr std::array<std::string_view, 8> kSignalWords = {
    "run ", "rerun ", "build ", "test ", "push ", "commit ", "verify ", "investigate "};

constexpr std::array<std::string_view, 5> kProseLabels = {
    "Plan:", "Verification", "What changed:", "Follow-up:", "Backlog:"};

bool starts_with_any(std::string_view text, auto const& list) {
  for (std::string_view item : list)
    if (text.starts_with(item)) return true;
  return false;
}

// "do #", "do [#", "fix #" or a prompt signal word at the start of `l`.
bool starts_with_signal(std::string_view l) {
  return l.starts_with("do #") || l.starts_with("do [#") || l.starts_with("fix #") ||
         starts_with_any(l, kSignalWords);
}

}  // namespace

bool prompt_text_is_polite_request(std::string_view text) {
  auto lowered = ascii_lowercase(text);
  std::string_view l = lowered;
  if (l.starts_with("please ")) return true;
  if (l.find(" please ") != std::string_view::npos) return true;
  for (std::string_view form : {"can you ", "could you ", "would you ", "need you to "})
    if (l.starts_with(form)) return true;
  return false;
}

bool prompt_line_is_response_prose(std::string_view line) {
  if (line.empty()) return false;
  if (prompt_line_is_response_heading(line)) return true;
  if (prompt_line_request_text(line)) return false;
  if (strip_prompt_line_marker(line)) return true;
  if (line.size() == 1) return false;
  if (line.starts_with("- ") || line.starts_with("* ")) return true;
  if (starts_with_any(line, kProseLabels)) return true;
  if (line.starts_with("`#")) return true;
  return starts_with_any(std::string_view(ascii_lowercase(line)), kProseOpeners);
}

bool prompt_line_has_prompt_signal(std::string_view line) {
  if (prompt_line_is_response_prose(line)) return false;
  auto t = trim_white_space(strip_leading_glyphs(trim_white_space(line)));
  auto lowered = ascii_lowercase(t);
  std::string_view l = lowered;
  if (line.size() >= 3 && line.starts_with(kPromptGlyph)) return true;
  if (!t.empty() && t.back() == '?') return true;
  if (prompt_line_slash_command(t)) return true;
  if (l == "continue" || l == "go") return true;
  return starts_with_signal(l);
}

bool prompt_line_is_user_prompt(std::string_view line, bool prompt_block_open) {
  auto t = strip_one_glyph(line);
  if (t.empty()) return false;
  bool prose = prompt_line_is_response_prose(t);
  if (prompt_block_open || prose) return !prose;
  return prompt_line_has_prompt_signal(t) || prompt_text_is_polite_request(t);
}

bool prompt_line_is_actionable(std::string_view line, bool is_request) {
  if (!is_request) return false;
  auto t = strip_one_glyph(line);
  if (t.empty() || prompt_line_is_response_prose(t) || t.starts_with('>')) return false;
  if (line.size() >= 3 && line.starts_with(kPromptGlyph) && !strip_prompt_line_marker(line))
    return true;
  if (prompt_text_is_polite_request(t)) return true;
  auto lowered = ascii_lowercase(t);
  std::string_view l = lowered;
  if (l == "continue" || l == "go") return true;
  if (prompt_line_slash_command(t)) return true;
  return starts_with_signal(l);
}

}  // namespace tavrin::prompt_lines
