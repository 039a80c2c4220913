#include "tavrin-document/code_blocks.hpp"

#include <cmark-gfm.h>

#include <algorithm>

#include "tavrin-base/text_lines.hpp"

namespace tavrin::document {

std::vector<ByteRange> code_block_ranges(std::string_view text) {
  std::vector<ByteRange> ranges;
  // Without a code fence or an indented line there can be no code block;
  // skipping the parse keeps the common case cheap.
  bool maybe_code = text.find("```") != std::string_view::npos || text.find("~~~") != std::string_view::npos ||
                    text.find("    ") != std::string_view::npos || text.find('\t') != std::string_view::npos;
  if (!maybe_code || text.empty()) return ranges;

  cmark_node* document = cmark_parse_document(text.data(), text.size(), CMARK_OPT_DEFAULT);
  if (document == nullptr) return ranges;
  const auto starts = commonmark_line_starts(text);
  auto line_start = [&](int line) -> std::size_t {
    if (line < 1) return 0;
    auto index = static_cast<std::size_t>(line - 1);
    return index < starts.size() ? starts[index] : text.size();
  };

  cmark_iter* iter = cmark_iter_new(document);
  cmark_event_type event;
  while ((event = cmark_iter_next(iter)) != CMARK_EVENT_DONE) {
    cmark_node* node = cmark_iter_get_node(iter);
    if (event != CMARK_EVENT_ENTER || cmark_node_get_type(node) != CMARK_NODE_CODE_BLOCK) continue;
    int first = cmark_node_get_start_line(node);
    int last = cmark_node_get_end_line(node);
    // An end column of 0 means the block ends before that line starts (an
    // indented block followed by blank lines).
    std::size_t end = cmark_node_get_end_column(node) > 0 ? line_start(last + 1) : line_start(last);
    std::size_t start = line_start(first);
    end = std::max(start, std::min(end, text.size()));
    ranges.push_back({start, end});
  }
  cmark_iter_free(iter);
  cmark_node_free(document);
  std::stable_sort(ranges.begin(), ranges.end(), [](auto& a, auto& b) { return a.start < b.start; });
  return ranges;
}

bool CodeBlockCursor::contains(std::size_t offset) {
  while (next_ < ranges_.size() && ranges_[next_].end <= offset) ++next_;
  return next_ < ranges_.size() && ranges_[next_].start <= offset && offset < ranges_[next_].end;
}

}  // namespace tavrin::document
