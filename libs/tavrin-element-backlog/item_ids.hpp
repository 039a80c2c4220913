#pragma once
// Ids of tracked items: deterministic hash ids from the item text and the
// document key, readable slug ids for new items, and the readers of "#id"
// references and "[#id]" tags in free text.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tavrin::backlog {

using UsedIds = std::unordered_set<std::string>;

inline constexpr std::string_view kItemIdAlphabet = "0123456789abcdefghjkmnpqrstvwxyz";

// 4 to 8 characters of the id alphabet from SHA-256(scope ":" key ":" attempt-LE64).
std::string generate_item_id(std::string_view scope, std::string_view document_key, std::uint64_t attempt,
                             std::size_t length);
// The id length used for a given attempt: 4 + min(attempt / 4, 4).
std::size_t item_id_length_for_attempt(std::uint64_t attempt);

std::vector<std::string> extract_hash_id_references(std::string_view text);
std::set<std::string> collect_bracket_ids(std::string_view text);
bool text_has_bracket_tag(std::string_view text, std::string_view word);

// Up to three significant words of the text joined, at most 24 bytes.
std::optional<std::string> item_slug(std::string_view text);
std::string assign_new_item_id(std::string_view text, std::string_view document_key, const UsedIds& used);
std::string unique_item_id(std::string_view text, std::string_view document_key, const UsedIds& used);

}  // namespace tavrin::backlog
