#include "tavrin-element/exchange_lines.hpp"

#include "tavrin-base/text_lines.hpp"

#include "tavrin-element/splice.hpp"
#include "tavrin-markdown-ast/white_space.hpp"
#include "tavrin-prompt-lines/prompt_lines.hpp"

namespace tavrin::element {

namespace ws = tavrin::markdown_ast;
namespace pl = tavrin::prompt_lines;

namespace {

constexpr std::string_view kBoundaryPrefix = "<!-- agent:boundary:";

bool heading_glyph_form(std::string_view trimmed) {
  return trimmed.size() >= 4 && trimmed.starts_with(kGlyphPrefix) &&
         is_response_heading_line(trimmed.substr(kGlyphPrefix.size()));
}

bool begins_glyph(std::string_view trimmed) { return trimmed.size() >= 3 && trimmed.starts_with(kPromptGlyph); }

}  // namespace

std::optional<Component> find_exchange_component(std::string_view text) {
  auto parsed = parse_components(text);
  if (!parsed) return std::nullopt;
  const auto* c = find_component(*parsed, "exchange");
  if (c == nullptr) return std::nullopt;
  return *c;
}

std::optional<std::string_view> exchange_content(std::string_view text) {
  auto c = find_exchange_component(text);
  if (!c) return std::nullopt;
  return c->content(text);
}

std::size_t exchange_content_trimmed_len(std::string_view text) {
  auto content = exchange_content(text);
  return content ? ws::trim_white_space(*content).size() : 0;
}

std::string clear_exchange_body(std::string_view text) {
  auto c = find_exchange_component(text);
  if (!c) return std::string(text);
  return replace_byte_range(c->open_end, c->close_start, text, "\n");
}

bool is_response_heading_line(std::string_view line) {
  if (line.size() < 4) return false;
  if (line.starts_with(kGlyphPrefix)) line.remove_prefix(kGlyphPrefix.size());
  if (line == "## Assistant") return true;
  return line.starts_with("### Re:") || line.starts_with("#### Re:") || line.starts_with("##### Re:") ||
         line.starts_with("###### Re:");
}

bool is_markdown_heading(std::string_view trimmed) {
  std::size_t hashes = 0;
  while (hashes < trimmed.size() && trimmed[hashes] == '#') ++hashes;
  return hashes >= 1 && hashes <= 6 && hashes < trimmed.size() && trimmed[hashes] == ' ';
}

bool is_boundary_marker_line(std::string_view trimmed) {
  return trimmed.size() >= 20 && trimmed.starts_with(kBoundaryPrefix);
}

std::optional<std::string> normalize_prompt_line(std::string_view line) {
  auto t = ws::trim_white_space(line);
  if (t.empty()) return std::nullopt;
  if (t.starts_with("<!--") || t.starts_with("### Re:") || t.starts_with("## Assistant") ||
      t.starts_with("## User")) {
    return std::nullopt;
  }
  if (is_markdown_heading(t)) return std::nullopt;
  if (begins_glyph(t)) t.remove_prefix(kPromptGlyph.size());
  return std::string(ws::trim_white_space(t));
}

std::optional<FenceOpener> fence_opener(std::string_view line) {
  if (line.empty() || (line[0] != '`' && line[0] != '~')) return std::nullopt;
  std::size_t run = 0;
  while (run < line.size() && line[run] == line[0]) ++run;
  if (run < 3) return std::nullopt;
  return FenceOpener{line[0], run};
}

bool is_fence_line(std::string_view line) { return fence_opener(line).has_value(); }

bool is_known_prompt_line(std::string_view line, const PromptCounts& known) {
  if (known.empty()) return false;
  auto t = ws::trim_end_white_space(line);
  if (known.contains(t)) return true;
  if (t.size() > 3 && t.starts_with(kGlyphPrefix)) return known.contains(t.substr(kGlyphPrefix.size()));
  return false;
}

PromptCounts trimmed_line_set(const std::vector<std::string>& texts) {
  PromptCounts out;
  for (const auto& text : texts) {
    auto t = ws::trim_end_white_space(text);
    if (t.empty()) continue;
    ++out[std::string(t)];
  }
  return out;
}

std::size_t count_glyph_lines(std::string_view text) {
  std::size_t n = 0;
  for (auto line : split_lines(text)) {
    if (ws::trim_start_white_space(line).starts_with(kGlyphPrefix)) ++n;
  }
  return n;
}

std::string_view exchange_text_before_boundary(std::string_view text) {
  std::size_t cut = text.size();
  std::size_t start = 0;
  for (auto raw : split_lines_keeping_ends(text)) {
    if (is_boundary_marker_line(ws::trim_white_space(without_line_end(raw)))) cut = start;
    start += raw.size();
  }
  return text.substr(0, cut);
}

std::vector<ExchangeLine> classify_exchange_lines(std::string_view text, const PromptCounts* known) {
  std::vector<ExchangeLine> out;
  bool in_fence = false;
  bool in_response = false;
  bool heading_glyph = false;
  for (auto raw : split_lines_keeping_ends(text)) {
    ExchangeLine entry;
    entry.raw = std::string(raw);
    auto line = raw.ends_with('\n') ? raw.substr(0, raw.size() - 1) : raw;
    auto trimmed = ws::trim_white_space(line);
    bool fence = is_fence_line(trimmed);
    if (in_fence || fence) {
      // Fenced lines are opaque.
    } else if (is_boundary_marker_line(trimmed)) {
      in_response = false;
      heading_glyph = false;
    } else if (is_response_heading_line(trimmed)) {
      in_response = true;
      heading_glyph = heading_glyph_form(trimmed);
    } else if (in_response) {
      bool marked = false;
      if (known != nullptr && !heading_glyph && is_known_prompt_line(line, *known)) {
        marked = true;
      } else {
        marked = begins_glyph(trimmed);
      }
      if (pl::prompt_line_is_actionable(trimmed, marked)) {
        heading_glyph = false;
        in_response = false;
        entry.prompt = normalize_prompt_line(line);
      }
    } else {
      entry.prompt = normalize_prompt_line(line);
    }
    entry.has_glyph = trimmed.size() >= 4 && trimmed.starts_with(kGlyphPrefix);
    out.push_back(std::move(entry));
    if (fence) in_fence = !in_fence;
  }
  return out;
}

PromptCounts count_classified_prompts(std::string_view text) {
  PromptCounts out;
  for (const auto& line : classify_exchange_lines(text)) {
    if (line.prompt) ++out[*line.prompt];
  }
  return out;
}

std::vector<std::string_view> exchange_prompt_lines(std::string_view text, const PromptCounts* known) {
  std::vector<std::string_view> out;
  bool in_response = false;
  bool heading_glyph = false;
  for (auto line : split_lines(exchange_text_before_boundary(text))) {
    auto trimmed = ws::trim_white_space(line);
    if (is_boundary_marker_line(trimmed)) {
      in_response = false;
      heading_glyph = false;
      continue;
    }
    if (is_response_heading_line(trimmed)) {
      in_response = true;
      heading_glyph = heading_glyph_form(trimmed);
      continue;
    }
    if (pl::strip_prompt_line_marker(trimmed)) continue;
    if (in_response) {
      if (known != nullptr) {
        bool marked = (!heading_glyph && is_known_prompt_line(line, *known)) || trimmed.starts_with(kPromptGlyph);
        if (!pl::prompt_line_is_actionable(trimmed, marked)) continue;
      } else if (!pl::prompt_line_is_user_prompt(trimmed, false)) {
        continue;
      }
      heading_glyph = false;
    }
    out.push_back(line);
    in_response = false;
  }
  return out;
}

PromptCounts count_prompt_texts(std::string_view text) {
  PromptCounts out;
  for (auto line : split_lines(text)) {
    if (auto p = normalize_prompt_line(line)) ++out[*p];
  }
  return out;
}

}  // namespace tavrin::element
