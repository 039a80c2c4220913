#include "tavrin-document/component_authority.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "tavrin-hash/digest.hpp"

namespace tavrin::document {
namespace {

std::string display_key(std::string_view component, std::uint64_t occurrence) {
  std::string key(component);
  if (occurrence > 0) key += "#" + std::to_string(occurrence + 1);
  return key;
}

std::string chain_text(const Error& error) { return error.single_line(); }

std::string short_or_missing(const std::optional<std::string>& hash) {
  return hash ? hash->substr(0, 12) : std::string("missing");
}

}  // namespace

ComponentAuthorityMap component_authority_hashes_of(std::string_view text,
                                                    const std::vector<ComponentSpan>& components) {
  check_component_spans(text, components);
  ComponentAuthorityMap map;
  map.entries.reserve(components.size() + 2);
  std::unordered_map<std::string_view, std::uint64_t> seen;
  std::string structure;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const auto& c = components[i];
    std::uint64_t occurrence = seen[c.name]++;
    if (i > 0) structure.push_back('\n');
    structure += display_key(c.name, occurrence);
    map.entries.push_back({c.name, occurrence, hash::sha256_hex(component_content(text, c))});
  }

  std::string unscoped;
  unscoped.reserve(text.size());
  std::size_t cursor = 0;
  bool any = false;
  std::size_t outer_open = 0, outer_close = 0;
  for (const auto& c : components) {
    // Nested in the top-level component taken last: part of its content.
    if (any && c.open_start >= outer_open && c.close_end <= outer_close) continue;
    unscoped.append(text.substr(cursor, c.open_start - std::min(cursor, c.open_start)));
    cursor = std::max(cursor, c.close_end);
    outer_open = c.open_start;
    outer_close = c.close_end;
    any = true;
  }
  unscoped.append(text.substr(std::min(cursor, text.size())));
  map.entries.push_back({"@unscoped", 0, hash::sha256_hex(unscoped)});
  map.entries.push_back({"@structure", 0, hash::sha256_hex(structure)});
  map.text_hash = hash::sha256_hex(text);
  return map;
}

Result<ComponentAuthorityMap> component_authority_hashes(std::string_view text, const DocumentServices& services) {
  auto components = parse_component_spans(services, text);
  if (!components) return std::unexpected(std::move(components).error());
  return component_authority_hashes_of(text, *components);
}

std::vector<ComponentAuthorityChange> diff_component_authority_maps(const std::vector<ComponentAuthorityEntry>& first,
                                                                    const std::vector<ComponentAuthorityEntry>& second) {
  using Key = std::pair<std::string_view, std::uint64_t>;
  std::map<Key, std::pair<std::optional<std::string_view>, std::optional<std::string_view>>> keys;
  for (const auto& e : first) keys[{e.component, e.occurrence}].first = e.hash;
  for (const auto& e : second) keys[{e.component, e.occurrence}].second = e.hash;
  std::vector<ComponentAuthorityChange> changes;
  for (const auto& [key, hashes] : keys) {
    if (hashes.first && hashes.second && *hashes.first == *hashes.second) continue;
    ComponentAuthorityChange change{std::string(key.first), key.second, std::nullopt, std::nullopt};
    if (hashes.first) change.before = std::string(*hashes.first);
    if (hashes.second) change.after = std::string(*hashes.second);
    changes.push_back(std::move(change));
  }
  return changes;
}

Result<std::set<std::string>> compare_component_authority(std::string_view before, std::string_view after,
                                                          const DocumentServices& services) {
  auto a = TAVRIN_TRY(component_authority_hashes(before, services));
  auto b = TAVRIN_TRY(component_authority_hashes(after, services));
  std::set<std::string> names;
  for (auto& change : diff_component_authority_maps(a.entries, b.entries)) names.insert(std::move(change.component));
  return names;
}

std::string describe_component_authority_drift(std::string_view authority_text, std::string_view disk_text,
                                               const DocumentServices& services) {
  auto authority = component_authority_hashes(authority_text, services);
  if (!authority) return "unavailable(authority_parse=" + chain_text(authority.error()) + ")";
  auto disk = component_authority_hashes(disk_text, services);
  if (!disk) return "unavailable(disk_parse=" + chain_text(disk.error()) + ")";
  auto changes = diff_component_authority_maps(authority->entries, disk->entries);
  if (changes.empty()) return "none";
  std::string out;
  for (const auto& change : changes) {
    if (!out.empty()) out.push_back(',');
    out += display_key(change.component, change.occurrence) + ":" + short_or_missing(change.before) + "->" +
           short_or_missing(change.after);
  }
  return out;
}

}  // namespace tavrin::document
