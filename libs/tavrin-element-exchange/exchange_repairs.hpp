#pragma once
// Repairs of prompt artefacts in the exchange: a prompt standing twice (with
// and without the glyph, or as a truncated capture), surplus copies of a
// prompt against a trusted version, and glyphs leaked into response bodies.
// Each returns the repaired document, or none when it changed nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::element_exchange {

// Drops the unglyphed one of two adjacent lines holding the same prompt.
std::optional<std::string> repair_live_prompt_prefix_variant(std::string_view document);

// Removes the glyph prefix from response-body lines that are agent text.
std::optional<std::string> strip_response_body_prompt_prefixes(std::string_view document);

// True when the exchange's content lines hold `lines` as a contiguous run.
bool exchange_contains_line_run(std::string_view document, const std::vector<std::string>& lines);

// Removes surplus prompt copies of the candidate, counted against the reference.
std::optional<std::string> repair_ipc_prompt_duplicate(std::string_view reference, std::string_view candidate);

// Removes truncated captures and unglyphed twins of prompts below the last
// boundary line.
std::optional<std::string> repair_prompt_prefix_variant_at_boundary(std::string_view document);

// Whether line a is a truncated earlier state of line b.
bool is_truncated_prompt_variant(std::string_view a, std::string_view b);

}  // namespace tavrin::element_exchange
