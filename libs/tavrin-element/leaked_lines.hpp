#pragma once
// Removal of the lines of a captured response that leaked into a document
// without the response as a whole, and the operator-prompt drift check.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::element {

struct LeakedLinesRemoval {
  std::string text;
  std::size_t removed = 0;
  friend bool operator==(const LeakedLinesRemoval&, const LeakedLinesRemoval&) = default;
};

// Tells whether the response already stands in the document (the capture
// code's own presence tests).
using ResponsePresence = std::function<bool(std::string_view document, std::string_view response)>;

// The current document without the response lines that the baseline does not
// account for, or none. The removed lines must form one run (blank lines
// inside it stay) so that a line the person typed elsewhere is never taken.
std::optional<LeakedLinesRemoval> strip_leaked_response_lines(std::string_view baseline, std::string_view current,
                                                              std::string_view response,
                                                              const ResponsePresence& already_present);

// The prompt texts of an exchange content, in order.
std::vector<std::string> exchange_prompt_texts(std::string_view exchange_content);

// The comparison form of a prompt: glyphs and case folded, blanks collapsed.
std::string normalize_prompt_text(std::string_view text);

// True when the current exchange holds prompts that the reference lacks and
// the expected prompt does not explain.
bool exchange_has_operator_prompt_drift(std::string_view reference, std::string_view current,
                                        std::optional<std::string_view> expected_prompt);

}  // namespace tavrin::element
