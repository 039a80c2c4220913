#pragma once
// Boundary marker lines among exchange nodes (outside code fences), and the
// normalisation that drops repeated responses and surplus markers.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-element/component.hpp"
#include "tavrin-markdown-ast/exchange_tree.hpp"

namespace tavrin::element_exchange {

struct FenceTracker {
  std::optional<char> fence;
  std::size_t length = 0;
};

// True for a boundary marker line outside any fence; updates the tracker.
bool is_boundary_marker_line(FenceTracker& tracker, std::string_view line);

struct SplitMarkers {
  std::vector<std::string> content;  // unchanged, in order
  std::vector<std::string> markers;  // trimmed copies, in order
};
SplitMarkers split_boundary_marker_lines(const std::vector<std::string>& lines, FenceTracker& tracker);
std::vector<std::string> lines_without_boundary_markers(const std::vector<std::string>& lines);
std::vector<std::string> normalized_content_lines(const std::vector<std::string>& lines);

// The document with the exchange content rebuilt from the nodes and, when
// given, the marker as its last line.
std::string rebuild_exchange_content(std::string_view document, const element::Component& exchange,
                                     const std::vector<markdown_ast::ExchangeNode>& nodes,
                                     const std::optional<std::string>& marker);

// The document with repeated responses and all but the last marker removed
// from its exchange; none when nothing repeats; the parse error otherwise.
Result<std::optional<std::string>> normalize_exchange_responses(std::string_view document);

// Positions of the occurrences whose normalised content lines begin with the
// reference lines.
std::vector<std::size_t> occurrences_starting_with(
    const std::vector<std::pair<std::size_t, markdown_ast::ExchangeNode>>& occurrences,
    const std::vector<std::string>& reference);

// Every response of a capture reduced to one copy with exactly the captured
// lines (and, when the baseline held another version under the same heading,
// that copy restored); none when nothing changes; a parse error otherwise.
Result<std::optional<std::string>> dedupe_captured_response_copies(std::string_view document,
                                                                    std::string_view baseline,
                                                                    std::string_view response);

}  // namespace tavrin::element_exchange
