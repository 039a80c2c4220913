#include <array>

#include "tavrin-markdown-ast/white_space.hpp"
#include "tavrin-prompt-lines/prompt_lines.hpp"
#include "tavrin-prompt-lines/prompt_text.hpp"

namespace tavrin::prompt_lines {

using markdown_ast::ascii_lowercase;
using markdown_ast::find_white_space;
using markdown_ast::trim_start_white_space;
using markdown_ast::trim_white_space;

namespace {

constexpr std::array<std::string_view, 9> kPolitePrefixes = {
    "could you please ", "would you please ", "can you please ", "could you ", "would you ",
    "can you ",          "please ",           "kindly ",         "pls "};

constexpr std::array<std::string_view, 13> kAcknowledgements = {
    "y", "go", "do", "ok", "yes", "yep", "yeah", "sure", "lgtm", "approve", "proceed", "continue",
    "approved"};

constexpr std::array<std::string_view, 6> kBuildAndTestPhrases = {
    "run tests", "run benchmarks", "build + install", "build and install", "commit + push",
    "commit and push"};

constexpr std::array<std::string_view, 29> kActionVerbs = {
    "add",      "audit",  "benchmark",   "build", "check",    "clean",   "close",    "commit",
    "document", "fix",    "harden",      "implement", "install", "investigate", "note", "preserve",
    "push",     "record", "refactor",    "remove", "repair",  "rerun",   "revisit",  "run",
    "test",     "trace",  "update",      "verify", "write"};

constexpr std::array<std::string_view, 6> kResponseHeadingLabels = {
    "Plan:", "Verification:", "What changed:", "Follow-up:", "Commit / push:", "Backlog:"};

constexpr std::array<std::string_view, 6> kEmphasisMarkers = {"***", "___", "**", "__", "*", "_"};

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool is_gate_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_ascii_digit(c) || c == '-' ||
         c == '_';
}

// Removes "[<open>...]" at the start when the characters inside pass `valid`.
bool strip_bracket(std::string_view& text, std::string_view open, bool (*valid)(std::string_view)) {
  if (!text.starts_with(open)) return false;
  auto close = text.find(']', open.size());
  if (close == std::string_view::npos) return false;
  auto inner = text.substr(open.size(), close - open.size());
  if (!valid(inner)) return false;
  text = trim_start_white_space(text.substr(close + 1));
  return true;
}

bool valid_gate(std::string_view inner) {
  if (inner.empty()) return false;
  for (char c : inner)
    if (!is_gate_char(c)) return false;
  return true;
}

}  // namespace

bool is_ascii_punctuation(char c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

std::string_view strip_leading_glyphs(std::string_view text) {
  while (text.starts_with(kPromptGlyph)) text.remove_prefix(kPromptGlyph.size());
  return text;
}

std::string_view strip_one_glyph(std::string_view text) {
  if (text.starts_with(kPromptGlyph)) {
    text.remove_prefix(kPromptGlyph.size());
    if (text.starts_with(' ')) text.remove_prefix(1);
  }
  return trim_start_white_space(text);
}

bool item_id_chars_valid(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_ascii_digit(c) || c == '-'))
      return false;
  return true;
}

std::optional<std::string> strip_prompt_line_marker(std::string_view line) {
  auto text = strip_one_glyph(trim_start_white_space(line));
  if (text.size() >= 2 &&
      (text.starts_with("- ") || text.starts_with("* ") || text.starts_with("+ "))) {
    auto rest = trim_white_space(text.substr(2));
    if (rest.empty()) return std::nullopt;
    return std::string(rest);
  }
  std::size_t digits = 0;
  while (digits < text.size() && is_ascii_digit(text[digits])) ++digits;
  if (digits == 0 || text.size() - digits < 2) return std::nullopt;
  auto marker = text.substr(digits, 2);
  if (marker != ". " && marker != ") ") return std::nullopt;
  auto rest = trim_white_space(text.substr(digits + 2));
  if (rest.empty()) return std::nullopt;
  return std::string(rest);
}

std::optional<std::string> prompt_line_slash_command(std::string_view line) {
  auto text = trim_white_space(line);
  if (text.size() < 2 || text[0] != '/') return std::nullopt;
  auto rest = text.substr(1);
  auto name = rest.substr(0, std::min(find_white_space(rest), rest.size()));
  if (name.empty() || !(name[0] >= 'a' && name[0] <= 'z')) return std::nullopt;
  for (char c : name.substr(1)) {
    bool ok = (c >= 'a' && c <= 'z') || is_ascii_digit(c) || c == '-' || c == ':' || c == '_';
    if (!ok) return std::nullopt;
  }
  return std::string(text);
}

std::optional<std::string> prompt_request_core(std::string_view line) {
  auto text = trim_white_space(line);
  if (text.empty()) return std::nullopt;
  if (text.size() >= 2 && text.starts_with("- ")) text.remove_prefix(2);
  text = trim_start_white_space(text);

  bool boxed = false;
  if (text.size() >= 3) {
    auto box = text.substr(0, 3);
    if (box == "[ ]" || box == "[/]" || box == "[x]" || box == "[X]") {
      text = trim_start_white_space(text.substr(3));
      boxed = true;
    }
  }
  if (!boxed) strip_bracket(text, "[/", valid_gate);
  strip_bracket(text, "[#", item_id_chars_valid);

  text = trim_start_white_space(strip_leading_glyphs(text));

  while (!text.empty()) {
    auto lower = ascii_lowercase(text.substr(0, 20));
    bool matched = false;
    for (auto prefix : kPolitePrefixes) {
      if (std::string_view(lower).starts_with(prefix)) {
        text = trim_start_white_space(text.substr(prefix.size()));
        matched = true;
        break;
      }
    }
    if (!matched) break;
  }

  while (!text.empty() && text.back() != ']' && is_ascii_punctuation(text.back()))
    text.remove_suffix(1);

  text = trim_white_space(text);
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> prompt_line_request_text(std::string_view line) {
  auto text = trim_white_space(line);
  if (text.empty() || !prompt_line_is_request(text)) return std::nullopt;
  return std::string(trim_white_space(strip_leading_glyphs(text)));
}

bool prompt_line_is_request(std::string_view line) {
  auto t = trim_white_space(line);
  if (t.empty()) return false;
  for (std::string_view never : {"<!--", "```", "~~~", "### Re:"})
    if (t.starts_with(never)) return false;
  if (prompt_line_is_response_heading(t)) return false;
  if (prompt_line_slash_command(t)) return true;
  if (t.starts_with(kPromptGlyph) && !strip_prompt_line_marker(t)) return true;
  if (t.back() == '?') return true;
  auto core = prompt_request_core(t);
  return core && prompt_text_is_imperative(*core);
}

bool prompt_text_is_imperative(std::string_view text) {
  auto lowered = ascii_lowercase(trim_white_space(text));
  std::string_view l = lowered;
  if (l.empty()) return false;

  auto bare = l;
  while (!bare.empty() && is_ascii_punctuation(bare.back())) bare.remove_suffix(1);
  for (auto word : kAcknowledgements)
    if (bare == word) return true;

  if (l.starts_with("do #") || l.starts_with("do [#") || l.starts_with("fix #") ||
      l.starts_with("fix this"))
    return true;

  for (auto phrase : kBuildAndTestPhrases) {
    if (l.starts_with(phrase)) return true;
    auto at = l.find(phrase);
    while (at != std::string_view::npos) {
      if (at > 0 && l[at - 1] == ' ') return true;
      at = l.find(phrase, at + 1);
    }
  }
  return prompt_text_starts_with_action_verb(l);
}

bool prompt_text_starts_with_action_verb(std::string_view text) {
  auto rest = trim_start_white_space(text);
  auto word = rest.substr(0, std::min(find_white_space(rest), rest.size()));
  if (word.empty()) return false;
  for (auto verb : kActionVerbs)
    if (word == verb) return true;
  return false;
}

bool prompt_line_is_response_heading(std::string_view line) {
  auto t = trim_white_space(line);
  if (t.empty()) return false;
  if (t.starts_with(kPromptGlyph)) t = trim_start_white_space(t.substr(kPromptGlyph.size()));

  if (t.size() >= 2 && (t.starts_with("- ") || t.starts_with("* ") || t.starts_with("+ "))) {
    t = trim_start_white_space(t.substr(2));
  } else {
    std::size_t digits = 0;
    while (digits < t.size() && is_ascii_digit(t[digits])) ++digits;
    if (digits > 0 && t.size() - digits >= 2) {
      auto marker = t.substr(digits, 2);
      if (marker == ". " || marker == ") ") t = trim_start_white_space(t.substr(digits + 2));
    }
  }

  std::string joined;
  for (auto marker : kEmphasisMarkers) {
    if (!t.starts_with(marker)) continue;
    auto close = t.find(marker, marker.size());
    if (close == std::string_view::npos) continue;
    auto inner = t.substr(marker.size(), close - marker.size());
    auto after = t.substr(close + marker.size());
    if (trim_white_space(inner).empty()) continue;
    if (markdown_ast::trim_end_white_space(inner).ends_with(':') ||
        trim_start_white_space(after).starts_with(':')) {
      joined = std::string(inner) + std::string(after);
      t = joined;
      break;
    }
  }

  t = trim_start_white_space(t);
  for (auto label : kResponseHeadingLabels)
    if (t.starts_with(label)) return true;
  return false;
}

}  // namespace tavrin::prompt_lines
