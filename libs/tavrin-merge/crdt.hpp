#pragma once
// Keyed items of the list components and of the exchange: a component body
// cut into items that each carry a key identifying them across versions, so
// that two versions of a list or a transcript can be matched item by item.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::merge {

// The key of the text before a body's first item. It begins with a NUL byte,
// so no key computed from text can equal it.
inline constexpr std::string_view kPreambleKey{"\0::preamble", 11};

struct KeyedItem {
  std::string key;
  std::string text;  // whole lines with their line ends

  friend bool operator==(const KeyedItem&, const KeyedItem&) = default;
};

using ItemKeyFunction = std::string (*)(std::string_view item_text);

// Items starting at the given offsets (ascending), preceded by the preamble
// item when the first offset is above 0. The item texts, in order, are the
// body.
std::vector<KeyedItem> build_keyed_items(std::string_view body, const std::vector<std::size_t>& starts,
                                         ItemKeyFunction key_of);

// Cut at every line that, after leading white space, begins with "- " or is
// a lone "-"; none when the body has no such line.
std::optional<std::vector<KeyedItem>> split_list_items(std::string_view body);

// Cut at every line that, after leading white space, begins with "### Re:";
// none when the body has no such line.
std::optional<std::vector<KeyedItem>> split_exchange_entries(std::string_view body);

// "id:" and the item's first well-formed "[#id]", else "txt:" and its first
// line without list marker, checkbox, strike-through and pin markers, with
// white space runs folded to single spaces.
std::string list_item_key(std::string_view item_text);

// The first line, trimmed, without a trailing " (HEAD)".
std::string exchange_entry_key(std::string_view item_text);

}  // namespace tavrin::merge
