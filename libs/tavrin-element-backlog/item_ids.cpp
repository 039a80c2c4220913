#include "tavrin-element-backlog/item_ids.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-element-backlog/text_scan.hpp"
#include "tavrin-element-backlog/tracked_list.hpp"
#include "tavrin-hash/digest.hpp"

namespace tavrin::backlog {
namespace {

unsigned hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>(c - 'a' + 10);
}

constexpr std::array<std::string_view, 92> kStopWords = {
    "about", "add", "adds", "after", "again", "agent", "all", "also", "and", "any", "are", "because",
    "been", "before", "being", "both", "but", "can", "could", "did", "doc", "does", "done", "each",
    "even", "for", "from", "get", "gets", "had", "has", "have", "here", "how", "instead", "into",
    "it", "its", "just", "made", "make", "makes", "may", "more", "most", "must", "new", "not",
    "only", "our", "out", "over", "per", "please", "rather", "set", "sets", "shall", "should", "since",
    "some", "still", "tavrin", "than", "that", "the", "their", "them", "then", "there", "these", "they",
    "this", "those", "under", "use", "used", "using", "via", "was", "we", "were", "what", "when",
    "where", "which", "while", "why", "will", "with", "would", "you"};

bool is_stop_word(std::string_view word) {
  return std::find(kStopWords.begin(), kStopWords.end(), word) != kStopWords.end();
}

}  // namespace

std::size_t item_id_length_for_attempt(std::uint64_t attempt) {
  return 4 + static_cast<std::size_t>(std::min<std::uint64_t>(attempt / 4, 4));
}

std::string generate_item_id(std::string_view scope, std::string_view document_key, std::uint64_t attempt,
                             std::size_t length) {
  std::string input;
  input.reserve(scope.size() + document_key.size() + 10);
  input.append(scope);
  input.push_back(':');
  input.append(document_key);
  input.push_back(':');
  for (int i = 0; i < 8; ++i) input.push_back(static_cast<char>((attempt >> (8 * i)) & 0xFF));
  const std::string hex = hash::sha256_hex(input);
  std::array<unsigned, 6> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = hex_value(hex[2 * i]) * 16 + hex_value(hex[2 * i + 1]);
  const unsigned n1 = ((bytes[0] << 16) | (bytes[1] << 8) | bytes[2]) & 0xFFFFF;
  const unsigned n2 = ((bytes[3] << 16) | (bytes[4] << 8) | bytes[5]) & 0xFFFFF;
  std::string id;
  for (unsigned n : {n1, n2})
    for (int shift = 15; shift >= 0; shift -= 5) id.push_back(kItemIdAlphabet[(n >> shift) & 0x1F]);
  length = std::clamp<std::size_t>(length, 4, 8);
  return id.substr(0, length);
}

std::vector<std::string> extract_hash_id_references(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '#' || i + 1 >= text.size()) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && (is_id_char(text[end]) || text[end] == '_')) ++end;
    if (end == i + 1) {
      ++i;
      continue;
    }
    std::string id = normalize_item_id(text.substr(i + 1, end - i - 1));
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(std::move(id));
    i = end;
  }
  return out;
}

std::set<std::string> collect_bracket_ids(std::string_view text) {
  std::set<std::string> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t open = text.find("[#", from);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find(']', open + 2);
    if (close == std::string_view::npos) break;
    const std::string_view inner = text.substr(open + 2, close - open - 2);
    if (!inner.empty() && all_id_chars(inner)) out.insert(ascii_lower(inner));
    from = close + 1;
  }
  return out;
}

bool text_has_bracket_tag(std::string_view text, std::string_view word) {
  constexpr std::string_view kStrip = "(),.:;";
  for (std::string_view token : split_white_space(text)) {
    while (!token.empty() && kStrip.find(token.front()) != std::string_view::npos) token.remove_prefix(1);
    while (!token.empty() && kStrip.find(token.back()) != std::string_view::npos) token.remove_suffix(1);
    if (token.size() == word.size() + 2 && token.front() == '[' && token.back() == ']' &&
        ascii_iequals(token.substr(1, word.size()), word))
      return true;
  }
  return false;
}

std::optional<std::string> item_slug(std::string_view text) {
  // Lines up to the first fence or quote line.
  std::string collected;
  for (std::string_view line : split_lines(text)) {
    const std::string_view lead = trim_start_ws(line);
    if (lead.substr(0, 3) == "```" || lead.substr(0, 3) == "~~~" || (!line.empty() && line.front() == '>')) break;
    collected.append(line);
    collected.push_back('\n');
  }
  // Code spans out.
  std::string plain;
  bool in_code = false;
  for (char c : collected) {
    if (c == '`') {
      plain.push_back(' ');
      in_code = !in_code;
    } else if (!in_code) {
      plain.push_back(c);
    }
  }
  // References out.
  std::string kept;
  for (std::string_view token : split_white_space(plain)) {
    std::size_t lead = 0;
    while (lead < token.size() && (token[lead] == '[' || token[lead] == '(')) ++lead;
    if (lead < token.size() && token[lead] == '#') continue;
    if (!kept.empty()) kept.push_back(' ');
    kept.append(token);
  }
  // Words.
  std::vector<std::string> taken;
  std::size_t i = 0;
  while (i < kept.size() && taken.size() < 3) {
    if (!is_ascii_alnum(kept[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < kept.size() && is_ascii_alnum(kept[end])) ++end;
    std::string word = ascii_lower(std::string_view(kept).substr(i, end - i));
    i = end;
    if (word.size() < 3) continue;
    if (std::all_of(word.begin(), word.end(), is_ascii_digit)) continue;
    if (is_stop_word(word)) continue;
    if (std::find(taken.begin(), taken.end(), word) != taken.end()) continue;
    taken.push_back(std::move(word));
  }
  if (taken.empty()) return std::nullopt;
  std::string slug;
  for (const auto& word : taken) slug += word;
  if (slug.size() > 24) slug.resize(24);
  return slug;
}

std::string assign_new_item_id(std::string_view text, std::string_view document_key, const UsedIds& used) {
  if (auto slug = item_slug(text)) {
    if (!used.contains(*slug)) return *slug;
    for (std::uint64_t attempt = 0; attempt < 16; ++attempt) {
      std::string candidate = *slug + "-" + generate_item_id(text, document_key, attempt, 4);
      if (!used.contains(candidate)) return candidate;
    }
  }
  return unique_item_id(text, document_key, used);
}

std::string unique_item_id(std::string_view text, std::string_view document_key, const UsedIds& used) {
  if (used.empty()) return generate_item_id(text, document_key, 0, 4);
  std::uint64_t attempt = 0;
  while (true) {
    std::string candidate = generate_item_id(text, document_key, attempt, item_id_length_for_attempt(attempt));
    if (!used.contains(candidate)) return candidate;
    if (attempt < std::numeric_limits<std::uint64_t>::max()) ++attempt;
  }
}

}  // namespace tavrin::backlog
