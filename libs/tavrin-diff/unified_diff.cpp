#include "tavrin-diff/unified_diff.hpp"

#include <fmt/format.h>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-base/white_space.hpp"
#include "tavrin-diff/line_diff.hpp"
#include "tavrin-element/code_ranges.hpp"
#include "tavrin-element/component.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::diff {

namespace {

constexpr std::size_t kContext = 5;

bool at_line_start(std::string_view text, std::size_t pos) { return pos == 0 || text[pos - 1] == '\n'; }

std::string format_range(std::size_t start, std::size_t count) {
  if (count == 1) return fmt::format("{}", start + 1);
  if (count == 0) return fmt::format("{},0", start);
  return fmt::format("{},{}", start + 1, count);
}

void append_line(std::string& out, char prefix, std::string_view line) {
  out.push_back(prefix);
  out.append(line);
  if (!line.ends_with('\n') && !line.ends_with('\r')) out.append("\n\\ No newline at end of file\n");
}

}  // namespace

std::string strip_comments_for_diff(std::string_view text) {
  auto code = element::find_code_ranges(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text.compare(pos, 4, "<!--") == 0 && text.size() - pos >= 7 && !element::position_in_ranges(code, pos)) {
      auto close = text.find("-->", pos + 4);
      if (close != std::string_view::npos) {
        auto body = text.substr(pos + 4, close - pos - 4);
        auto end = close + 3;
        if (element::is_agent_marker_body(body)) {
          out.append(text.substr(pos, end - pos));
        } else if (at_line_start(text, pos) && end < text.size() && text[end] == '\n') {
          ++end;
        }
        pos = end;
        continue;
      }
    }
    if (text[pos] == '[' && at_line_start(text, pos) && text.compare(pos, 9, "[//]: # (") == 0 &&
        text.size() - pos > 9 && !element::position_in_ranges(code, pos)) {
      auto line_end = text.find('\n', pos);
      if (line_end == std::string_view::npos) line_end = text.size();
      auto paren = text.find(')', pos + 9);
      if (paren != std::string_view::npos && paren < line_end) {
        pos = paren + 1;
        if (pos < text.size() && text[pos] == '\n') ++pos;
        continue;
      }
    }
    out.push_back(text[pos++]);
  }
  return frontmatter::strip_pipeline_entry(out);
}

std::vector<std::string_view> split_diff_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::optional<std::string> render_unified_diff(std::string_view old_text, std::string_view new_text) {
  auto old_stripped = strip_comments_for_diff(old_text);
  auto new_stripped = strip_comments_for_diff(new_text);
  auto old_lines = split_diff_lines(old_stripped);
  auto new_lines = split_diff_lines(new_stripped);
  auto changes = diff_line_sequences(old_lines, new_lines);

  // Hunks as [first, last) ranges of the change list.
  std::vector<std::pair<std::size_t, std::size_t>> hunks;
  std::size_t i = 0;
  while (i < changes.size()) {
    while (i < changes.size() && changes[i].op == LineOp::Equal) ++i;
    if (i == changes.size()) break;
    std::size_t first = i;
    std::size_t lead = 0;
    while (first > 0 && lead < kContext && changes[first - 1].op == LineOp::Equal) --first, ++lead;
    std::size_t last = i;
    while (true) {
      while (last < changes.size() && changes[last].op != LineOp::Equal) ++last;
      std::size_t run_end = last;
      while (run_end < changes.size() && changes[run_end].op == LineOp::Equal) ++run_end;
      if (run_end < changes.size() && run_end - last <= 2 * kContext) {
        last = run_end;
        continue;
      }
      last = std::min(run_end, last + kContext);
      break;
    }
    hunks.emplace_back(first, last);
    i = last;
  }
  if (hunks.empty()) return std::nullopt;

  std::string out = "--- snapshot\n+++ document\n";
  for (auto [first, last] : hunks) {
    std::size_t old_count = 0;
    std::size_t new_count = 0;
    for (auto k = first; k < last; ++k) {
      if (changes[k].op != LineOp::Insert) ++old_count;
      if (changes[k].op != LineOp::Delete) ++new_count;
    }
    out += fmt::format("@@ -{} +{} @@\n", format_range(changes[first].old_index, old_count),
                       format_range(changes[first].new_index, new_count));
    for (auto k = first; k < last; ++k) {
      const auto& c = changes[k];
      switch (c.op) {
        case LineOp::Equal: append_line(out, ' ', old_lines[c.old_index]); break;
        case LineOp::Delete: append_line(out, '-', old_lines[c.old_index]); break;
        case LineOp::Insert: append_line(out, '+', new_lines[c.new_index]); break;
      }
    }
  }
  return out;
}

std::string render_new_document_diff(std::string_view text, std::string_view label) {
  auto pieces = split_at_line_feeds(text);
  if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  std::string out = fmt::format("--- snapshot\n+++ {}\n@@ -0,0 +1,{} @@\n", label, std::max<std::size_t>(pieces.size(), 1));
  if (pieces.empty()) out.append("+\n");
  for (auto piece : pieces) {
    if (piece.ends_with('\r')) piece.remove_suffix(1);
    out.push_back('+');
    out.append(piece);
    out.push_back('\n');
  }
  return out;
}

}  // namespace tavrin::diff
