#pragma once
// A Myers line diff in linear space: which lines of the old sequence were
// deleted and which of the new one inserted, walked in order.

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavrin::diff {

enum class LineOp { Equal, Delete, Insert };

struct LineChange {
  LineOp op = LineOp::Equal;
  std::size_t old_index = 0;  // meaningful for Equal and Delete
  std::size_t new_index = 0;  // meaningful for Equal and Insert
  friend bool operator==(const LineChange&, const LineChange&) = default;
};

// One change per line of both sequences, in order. Inside a changed region
// every deletion comes before every insertion. Lines compare byte for byte.
std::vector<LineChange> diff_line_sequences(const std::vector<std::string_view>& old_lines,
                                            const std::vector<std::string_view>& new_lines);

}  // namespace tavrin::diff
