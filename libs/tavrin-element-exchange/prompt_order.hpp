#pragma once
// A turn's response written above the prompt it answers (the user had typed
// the prompt below the boundary marker): detection and repair, and the guard
// that refuses such an order.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"

namespace tavrin::element_exchange {

// What the caller knows about the prompts the user wrote: nothing, one
// document, or an earlier and a later document.
struct PromptOrderEvidence {
  std::optional<std::string_view> earlier;
  std::optional<std::string_view> later;  // the one document of the single form

  static PromptOrderEvidence none() { return {}; }
  static PromptOrderEvidence one(std::string_view document) { return {std::nullopt, document}; }
  static PromptOrderEvidence pair(std::string_view earlier, std::string_view later) { return {earlier, later}; }
  bool is_pair() const { return earlier.has_value() && later.has_value(); }
};

struct MisorderedBlock {
  std::size_t heading = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const MisorderedBlock&, const MisorderedBlock&) = default;
};

// The keys of the lines: trimmed, leading glyphs removed; none for blank and
// comment lines.
std::vector<std::string> block_prompt_keys(const std::vector<std::string_view>& lines);

// True when the keys run, in order and adjacent, among the block prompt keys
// of the document's exchange.
bool prompt_keys_run_in_exchange(std::string_view document, const std::vector<std::string>& keys);

std::optional<MisorderedBlock> find_misordered_prompt_block(std::string_view content,
                                                            std::optional<std::string_view> response,
                                                            const PromptOrderEvidence& evidence);

// The repaired document, none, or the component parse error.
Result<std::optional<std::string>> repair_response_prompt_order(std::string_view document,
                                                                 std::optional<std::string_view> response,
                                                                 const PromptOrderEvidence& evidence);

// True when the response stands above prompt-bearing text that the
// comparison text confirms (a write to refuse).
bool response_precedes_prompt(std::string_view document, std::optional<std::string_view> response,
                              const PromptOrderEvidence& context);

}  // namespace tavrin::element_exchange
