#include "quenlet/merge_scope.hpp"

namespace quenlet {

std::size_t TextPairHash::operator()(const std::pair<std::string, std::string>& pair) const {
  const std::hash<std::string> text_hash;
  // The first hash is mixed before the second joins it, so that ("ab", "c")
  // and ("a", "bc") land apart.
  return static_cast<std::size_t>(hash_node_id(text_hash(pair.first)) ^ text_hash(pair.second));
}

MergeScope::MergeScope()
    : components(0, SeededHash<std::string>{next_map_hash_keys().first}),
      entries(0, SeededHash<std::pair<std::string, std::string>, TextPairHash>{next_map_hash_keys().first}) {}

bool MergeScope::contains(std::string_view name, std::string_view key) const {
  if (!components.empty() && components.count(std::string(name)) > 0) return true;
  if (!entries.empty() && entries.count({std::string(name), std::string(key)}) > 0) return true;
  return false;
}

}  // namespace quenlet
