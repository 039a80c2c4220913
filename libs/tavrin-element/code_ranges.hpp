#pragma once
// Byte ranges of code in a Markdown text: fenced and indented code blocks and
// inline code spans. Nothing that begins inside code counts as markup.

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrin::element {

// A half-open byte range [start, end).
struct ByteRange {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// Disjoint ranges in document order.
using CodeRanges = std::vector<ByteRange>;

// The code ranges of `text`, read with a CommonMark parser (no extensions).
// Never fails.
CodeRanges find_code_ranges(std::string_view text);

// True when `position` lies in one of `ranges` (sorted, disjoint).
bool position_in_ranges(const std::vector<ByteRange>& ranges, std::size_t position);

}  // namespace tavrin::element
