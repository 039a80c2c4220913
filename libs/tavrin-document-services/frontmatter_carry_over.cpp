#include "tavrin-document-services/frontmatter_carry_over.hpp"

#include <algorithm>
#include <iterator>

#include "tavrin-frontmatter/frontmatter.hpp"
#include "tavrin-frontmatter/yaml_node.hpp"

namespace tavrin::document {

std::set<std::string> frontmatter_top_level_keys(std::string_view text) {
  std::set<std::string> keys;
  auto split = frontmatter::split_frontmatter_block(text);
  if (!split || !*split) return keys;
  auto doc = frontmatter::parse_single_yaml_document((*split)->yaml);
  // A tagged mapping is a tagged value, not a mapping.
  if (!doc || !*doc || (*doc)->kind != frontmatter::YamlKind::Mapping || !(*doc)->tag.empty()) return keys;
  for (const auto& [key, value] : (*doc)->entries) {
    (void)value;
    // A scalar means a string when it is quoted or its plain text is no
    // null, boolean or number; a tag on the key does not change that.
    if (key.is_scalar() && key.meaning() == frontmatter::ScalarMeaning::String) keys.insert(key.text);
  }
  return keys;
}

std::vector<std::string> dropped_frontmatter_keys(std::string_view candidate, std::string_view reference,
                                                  std::string_view live) {
  const auto kept = frontmatter_top_level_keys(candidate);
  const auto had = frontmatter_top_level_keys(reference);
  const auto live_keys = frontmatter_top_level_keys(live);
  std::vector<std::string> out;
  for (const auto& key : had)
    if (live_keys.contains(key) && !kept.contains(key)) out.push_back(key);
  return out;
}

std::string graft_frontmatter(std::string_view target, std::string_view source) {
  auto source_split = frontmatter::split_frontmatter_block(source);
  if (!source_split || !*source_split) return std::string(target);
  std::string_view body = target;
  if (auto target_split = frontmatter::split_frontmatter_block(target); target_split && *target_split)
    body = (*target_split)->body;
  std::string out = "---\n";
  out.append((*source_split)->yaml);
  out += "\n---\n";
  out.append(body);
  return out;
}

}  // namespace tavrin::document
