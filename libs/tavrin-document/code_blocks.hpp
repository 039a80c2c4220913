#pragma once
// Fenced and indented code blocks of a Markdown text as byte ranges, so that
// the text passes can leave code alone.

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavrin::document {

struct ByteRange {
  std::size_t start = 0;
  std::size_t end = 0;  // exclusive

  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// The code blocks of `text` by CommonMark's block rules, in document order.
// A range runs from the start of the block's first line to the end of its
// last line, terminator included, so that every line of the block, and no
// other, starts inside it. Inline code spans are not included.
std::vector<ByteRange> code_block_ranges(std::string_view text);

// Answers "does a line starting at this offset lie in a code block?" for
// offsets asked in ascending order, in linear time overall.
class CodeBlockCursor {
 public:
  explicit CodeBlockCursor(const std::vector<ByteRange>& ranges) : ranges_(ranges) {}
  bool contains(std::size_t offset);

 private:
  const std::vector<ByteRange>& ranges_;
  std::size_t next_ = 0;
};

}  // namespace tavrin::document
