#pragma once
// Repairs of damaged markup. Each takes the whole document and returns the
// repaired text, or none when its one pattern does not apply.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::element {

// Drops the second copy of a block written twice at the end of the text.
std::optional<std::string> strip_duplicated_marker_tail(std::string_view text);

// Completes boundary-marker lines that lack their "-->".
std::optional<std::string> repair_unterminated_boundary_markers(std::string_view text);

// Completes the exchange's one damaged closing marker.
std::optional<std::string> repair_unterminated_exchange_close(std::string_view text);

// Removes the lines that hold only an orphan "-->".
std::optional<std::string> remove_orphan_terminator_lines(std::string_view text);

// Removes one repeated closing-marker line of an already closed component.
std::optional<std::string> remove_stray_close_marker(std::string_view text);

}  // namespace tavrin::element
