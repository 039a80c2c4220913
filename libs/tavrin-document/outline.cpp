#include "tavrin-document/outline.hpp"

#include <cmark-gfm.h>
#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-document/text_lines.hpp"

namespace tavrin::document {
namespace {

struct Heading {
  std::size_t offset;
  std::size_t level;
  std::string text;
};

std::vector<Heading> parse_headings(std::string_view body) {
  std::vector<Heading> headings;
  cmark_node* document = cmark_parse_document(body.data(), body.size(), CMARK_OPT_DEFAULT);
  if (document == nullptr) return headings;
  const auto starts = commonmark_line_starts(body);
  cmark_iter* iter = cmark_iter_new(document);
  cmark_event_type event;
  Heading* open = nullptr;
  while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
    cmark_node* node = cmark_iter_get_node(iter);
    auto type = cmark_node_get_type(node);
    if (type == CMARK_NODE_HEADING) {
      if (event == CMARK_EVENT_ENTER) {
        auto line = static_cast<std::size_t>(std::max(cmark_node_get_start_line(node), 1) - 1);
        std::size_t offset = line < starts.size() ? starts[line] : body.size();
        headings.push_back({offset, static_cast<std::size_t>(cmark_node_get_heading_level(node)), {}});
        open = &headings.back();
      } else {
        open = nullptr;
      }
    } else if (open != nullptr && (type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE)) {
      if (const char* literal = cmark_node_get_literal(node)) open->text += literal;
    }
  }
  cmark_iter_free(iter);
  cmark_node_free(document);
  return headings;
}

// Estimated tokens of lines[from, to): their text joined with line feeds,
// a quarter of its bytes, rounded up.
std::size_t estimate(const std::vector<std::string_view>& lines, std::size_t from, std::size_t to) {
  if (from >= to) return 0;
  std::size_t bytes = to - from - 1;
  for (std::size_t i = from; i < to; ++i) bytes += lines[i].size();
  return (bytes + 3) / 4;
}

std::size_t char_count(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  }));
}

std::string table_line(std::size_t depth, std::string_view title, std::size_t lines, std::size_t tokens) {
  std::string out;
  for (std::size_t i = 1; i < depth; ++i) out += "  ";
  out += title;
  for (std::size_t n = char_count(title); n < 40; ++n) out.push_back(' ');
  out += fmt::format(" {:>4} lines  ~{:>5} tokens\n", lines, tokens);
  return out;
}

}  // namespace

std::vector<OutlineEntry> build_outline(std::string_view body) {
  // Lines split at every line feed; a trailing line feed yields a final
  // empty line, and carriage returns stay part of the lines.
  std::vector<std::string_view> lines;
  std::vector<std::size_t> line_starts;
  for (std::size_t start = 0;;) {
    std::size_t nl = body.find('\n', start);
    line_starts.push_back(start);
    if (nl == std::string_view::npos) {
      lines.push_back(body.substr(start));
      break;
    }
    lines.push_back(body.substr(start, nl - start));
    start = nl + 1;
  }

  std::vector<OutlineEntry> entries;
  std::vector<std::size_t> entry_lines;  // 0-based line index per entry
  for (const auto& heading : parse_headings(body)) {
    auto it = std::upper_bound(line_starts.begin(), line_starts.end(), heading.offset);
    std::size_t index = static_cast<std::size_t>(it - line_starts.begin()) - 1;
    std::string_view trimmed = trim(lines[index]);
    std::string text = trimmed.starts_with('#') ? std::string(trimmed)
                                                : std::string(heading.level, '#') + " " + heading.text;
    if (!entries.empty()) {
      std::size_t previous = entry_lines.back();
      entries.back().lines = index - previous;
      entries.back().tokens = estimate(lines, previous + 1, index);
    }
    entries.push_back({std::move(text), heading.level, index, 0, 0});
    entry_lines.push_back(index);
  }
  if (!entries.empty()) {
    std::size_t previous = entry_lines.back();
    entries.back().lines = lines.size() - previous;
    entries.back().tokens = estimate(lines, previous + 1, lines.size());
  }

  std::size_t preamble_lines = entry_lines.empty() ? lines.size() : entry_lines.front();
  std::size_t preamble_tokens = estimate(lines, 0, preamble_lines);
  if (preamble_tokens >= 1) entries.insert(entries.begin(), {"(preamble)", 0, 0, preamble_lines, preamble_tokens});
  for (auto& entry : entries) ++entry.line;
  return entries;
}

std::string render_outline_text(const std::vector<OutlineEntry>& entries) {
  std::string out;
  std::size_t total_lines = 0, total_tokens = 0;
  for (const auto& entry : entries) {
    std::string_view title = entry.heading;
    title.remove_prefix(std::min(title.find_first_not_of('#'), title.size()));
    title = trim(title);
    if (title.empty()) title = entry.heading;
    out += table_line(entry.depth, title, entry.lines, entry.tokens);
    total_lines += entry.lines;
    total_tokens += entry.tokens;
  }
  out += "---\n";
  out += table_line(0, "Total", total_lines, total_tokens);
  return out;
}

std::string render_outline_json(const std::vector<OutlineEntry>& entries) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const auto& entry : entries) {
    array.push_back({{"heading", entry.heading},
                     {"depth", entry.depth},
                     {"line", entry.line},
                     {"lines", entry.lines},
                     {"tokens", entry.tokens}});
  }
  return array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace tavrin::document
