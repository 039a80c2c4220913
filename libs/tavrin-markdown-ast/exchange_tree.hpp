#pragma once
// The exchange tree: the text of the exchange component cut, without losing
// a byte, into prompts, responses and the live response block, each with a
// short id.

#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tavrin-hash/digest.hpp"

namespace tavrin::markdown_ast {

enum class ExchangeNodeKind { Prompt, Salient, Response };

// "prompt", "salient" or "response".
std::string_view exchange_node_kind_label(ExchangeNodeKind kind);

struct ExchangeNode {
  ExchangeNodeKind kind = ExchangeNodeKind::Prompt;
  std::string cycle;               // Salient only
  std::string title;               // Response only
  std::vector<std::string> lines;  // each with its line feed (the last may lack one)

  bool operator==(const ExchangeNode&) const = default;
};

inline constexpr std::string_view kSalientOpenPrefix = "<!-- agent:salient-response cycle=\"";
inline constexpr std::string_view kSalientOpenSuffix = "\" -->";
inline constexpr std::string_view kSalientHeading = "#### Live response (not final)";
inline constexpr std::string_view kSalientClose = "<!-- /agent:salient-response -->";

// The live response block for a cycle and a response text, as written into
// the exchange component: marker, heading, blank line, body, closing marker.
std::string format_salient_response_block(std::string_view cycle, std::string_view response);

std::vector<ExchangeNode> salient_response_block(std::string_view exchange_text);
std::string format_exchange_node_id(const ExchangeNode& node);
std::string response_heading_title(std::string_view heading);
std::string normalize_response_for_id(const std::vector<std::string>& lines);
std::string join_exchange_node_lines(std::span<const ExchangeNode> nodes);
std::string append_exchange_block(std::string_view existing, std::string_view block);
std::string_view trim_line_breaks(std::string_view text);
bool prompt_key_set_contains(const std::unordered_set<std::string>& keys, std::string_view text);

using ::tavrin::hash::short_content_hash;

}  // namespace tavrin::markdown_ast
