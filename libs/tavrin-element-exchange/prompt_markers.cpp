#include "tavrin-element-exchange/prompt_markers.hpp"

#include "tavrin-base/text_lines.hpp"

#include <map>

#include "tavrin-element-boundary/boundary.hpp"
#include "tavrin-element/exchange_lines.hpp"
#include "tavrin-element/splice.hpp"
#include "tavrin-markdown-ast/white_space.hpp"
#include "tavrin-prompt-lines/prompt_lines.hpp"

namespace tavrin::element_exchange {

namespace ws = tavrin::markdown_ast;
namespace pl = tavrin::prompt_lines;
using element::kGlyphPrefix;
using element::kPromptGlyph;

namespace {

constexpr std::string_view kBoundaryPrefix = "<!-- agent:boundary:";

bool is_boundary_line(std::string_view line) {
  return ws::trim_white_space(without_line_end(line)).starts_with(kBoundaryPrefix);
}

std::string_view strip_glyph_and_mark(std::string_view rest) {
  while (true) {
    if (rest.starts_with(kGlyphPrefix)) {
      rest.remove_prefix(kGlyphPrefix.size());
    } else if (rest.starts_with(kActiveMark)) {
      rest.remove_prefix(kActiveMark.size());
    } else {
      return rest;
    }
  }
}

}  // namespace

std::string format_boundary_marker(std::string_view id) { return element_boundary::boundary_marker_text(id); }

std::optional<std::size_t> last_boundary_line_end(std::string_view content) {
  std::optional<std::size_t> last;
  std::size_t end = 0;
  for (auto line : split_lines_keeping_ends(content)) {
    end += line.size();
    if (is_boundary_line(line)) last = end;
  }
  return last;
}

std::string_view exchange_content_before_last_boundary(std::string_view content) {
  std::size_t cut = content.size();
  std::size_t start = 0;
  for (auto line : split_lines_keeping_ends(content)) {
    if (is_boundary_line(line)) cut = start;
    start += line.size();
  }
  return content.substr(0, cut);
}

bool closes_code_fence(std::string_view trimmed, char fence, std::size_t length) {
  if (trimmed.empty() || trimmed[0] != fence) return false;
  std::size_t run = 0;
  while (run < trimmed.size() && trimmed[run] == fence) ++run;
  return run >= length && ws::trim_white_space(trimmed.substr(run)).empty();
}

std::string restore_prompt_prefix_lines(std::string_view document, const std::vector<std::string>& prompt_texts) {
  auto open = document.find("<!-- agent:exchange");
  if (open == std::string_view::npos) return std::string(document);
  auto close = document.find("<!-- /agent:exchange -->", open);
  auto open_end = document.find("-->", open);
  if (close == std::string_view::npos || open_end == std::string_view::npos || open_end + 3 > close) {
    return std::string(document);
  }
  const std::size_t content_start = open_end + 3;
  auto content = document.substr(content_start, close - content_start);

  element::PromptCounts remaining;
  for (const auto& text : prompt_texts) {
    auto key = ws::trim_end_white_space(text);
    if (!key.empty()) ++remaining[std::string(key)];
  }
  if (remaining.empty()) return std::string(document);

  auto above = exchange_content_before_last_boundary(content);
  std::string walked;
  bool in_response = false;
  bool heading_prompted = false;
  std::size_t start = 0;
  bool first_piece = true;
  while (true) {
    auto nl = above.find('\n', start);
    auto line = above.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!first_piece) walked.push_back('\n');
    first_piece = false;
    auto t = ws::trim_white_space(line);
    auto te = ws::trim_end_white_space(line);
    bool prefixed = false;
    if (t.starts_with(kBoundaryPrefix)) {
      in_response = false;
      heading_prompted = false;
    } else if (element::is_response_heading_line(t)) {
      in_response = true;
      heading_prompted = t.starts_with(kGlyphPrefix) && element::is_response_heading_line(t.substr(kGlyphPrefix.size()));
    } else {
      bool known = element::is_known_prompt_line(line, remaining);
      bool region_ends = true;
      if (in_response) {
        bool glyph_bearing = (known && !heading_prompted) || t.starts_with(kPromptGlyph);
        if (!pl::prompt_line_is_actionable(t, glyph_bearing)) {
          region_ends = false;
        } else {
          in_response = false;
          heading_prompted = false;
        }
      }
      if (region_ends && !te.starts_with(kGlyphPrefix) && !pl::prompt_line_is_response_prose(te)) {
        auto it = remaining.find(te);
        if (it != remaining.end() && it->second > 0) {
          --it->second;
          walked.append(kGlyphPrefix);
          walked.append(line);
          prefixed = true;
        }
      }
    }
    if (!prefixed) walked.append(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  std::string out(document.substr(0, content_start));
  out.append(walked);
  out.append(content.substr(above.size()));
  out.append(document.substr(close));
  return out;
}

std::optional<std::string> active_prompt_line_form(std::string_view line, bool first) {
  auto rest = ws::trim_start_white_space(line);
  auto indent = line.substr(0, line.size() - rest.size());
  rest = strip_glyph_and_mark(rest);
  if (rest.empty() || rest.starts_with("<!--")) return std::nullopt;
  if (auto item = pl::strip_prompt_line_marker(rest); item && !item->empty()) return std::nullopt;
  std::string_view mark = first ? kActiveMark : std::string_view();
  std::string out(indent);
  std::size_t hashes = 0;
  while (hashes < rest.size() && rest[hashes] == '#') ++hashes;
  if (hashes >= 1 && hashes <= 6 && hashes < rest.size() && rest[hashes] == ' ') {
    out.append(rest.substr(0, hashes + 1));
    out.append(kGlyphPrefix);
    out.append(mark);
    out.append(strip_glyph_and_mark(rest.substr(hashes + 1)));
    return out;
  }
  out.append(kGlyphPrefix);
  out.append(mark);
  out.append(rest);
  return out;
}

namespace {

std::string active_form_of_prompt(std::string_view prompt) {
  std::string out;
  bool in_fence = false;
  element::FenceOpener fence{'`', 3};
  bool first_done = false;
  for (auto piece : split_lines_keeping_ends(prompt)) {
    bool has_lf = piece.ends_with('\n');
    auto line = has_lf ? piece.substr(0, piece.size() - 1) : piece;
    auto trimmed = ws::trim_white_space(line);
    if (in_fence) {
      out.append(line);
      if (closes_code_fence(trimmed, fence.character, fence.length)) in_fence = false;
    } else if (auto opener = element::fence_opener(trimmed)) {
      in_fence = true;
      fence = *opener;
      out.append(line);
    } else if (auto form = active_prompt_line_form(line, !first_done)) {
      out.append(*form);
      first_done = true;
    } else {
      out.append(line);
    }
    if (has_lf) out.push_back('\n');
  }
  return out;
}

}  // namespace

std::string mark_active_exchange_prompts(std::string_view document, const std::vector<std::string>& prompt_texts) {
  auto exchange = element::find_exchange_component(document);
  if (!exchange) return std::string(document);
  auto content = exchange->content(document);
  auto d = last_boundary_line_end(content).value_or(0);
  std::string tail(content.substr(d));
  const std::string original_tail = tail;
  for (const auto& prompt : prompt_texts) {
    if (ws::trim_white_space(prompt).empty()) continue;
    auto active = active_form_of_prompt(prompt);
    if (active == prompt) continue;
    if (tail.find(active) != std::string::npos) continue;
    auto at = tail.find(prompt);
    if (at != std::string::npos) tail.replace(at, prompt.size(), active);
  }
  if (tail == original_tail) return std::string(document);
  std::string new_content(content.substr(0, d));
  new_content.append(tail);
  return element::replace_byte_range(exchange->open_end, exchange->close_start, document, new_content);
}

}  // namespace tavrin::element_exchange
