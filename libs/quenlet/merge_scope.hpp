#pragma once
// MergeScope: which results of a per-cell document merge a caller keeps,
// named as whole components and as single (component, key) entries.
//
// Both sets hash with their own random seed; nothing ever depends on their
// iteration order. Names and keys compare byte for byte.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "quenlet/value.hpp"

namespace quenlet {

struct TextPairHash {
  std::size_t operator()(const std::pair<std::string, std::string>& pair) const;
};

struct MergeScope {
  using ComponentSet = std::unordered_set<std::string, SeededHash<std::string>>;
  using EntrySet = std::unordered_set<std::pair<std::string, std::string>,
                                      SeededHash<std::pair<std::string, std::string>, TextPairHash>>;

  MergeScope();

  ComponentSet components;
  EntrySet entries;

  // True when the whole component is in scope or the single entry is.
  bool contains(std::string_view name, std::string_view key) const;
};

}  // namespace quenlet
