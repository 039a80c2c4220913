#pragma once
// The component authority map: one fingerprint of a document made of a hash
// per component content, a hash of the text outside every component
// ("@unscoped") and a hash of the component layout ("@structure"). Two
// versions differ in an entry exactly when that component's content, the
// text around the components, or the layout differs. The markers of a
// top-level component take part in no entry, so an attribute change alone
// changes only the whole-text hash.
//
// Texts are hashed byte for byte; callers that want marker-insensitive
// fingerprints pass authority texts.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-document/component_span.hpp"

namespace tavrin::document {

struct ComponentAuthorityEntry {
  std::string component;        // name, "@unscoped" or "@structure"
  std::uint64_t occurrence = 0;  // 0 for the first component of its name
  std::string hash;

  friend bool operator==(const ComponentAuthorityEntry&, const ComponentAuthorityEntry&) = default;
};

struct ComponentAuthorityMap {
  std::string text_hash;
  // One entry per component in document order, then "@unscoped", then
  // "@structure".
  std::vector<ComponentAuthorityEntry> entries;
};

struct ComponentAuthorityChange {
  std::string component;
  std::uint64_t occurrence = 0;
  std::optional<std::string> before;
  std::optional<std::string> after;

  friend bool operator==(const ComponentAuthorityChange&, const ComponentAuthorityChange&) = default;
};

// The map of `text`, or the component parse error unchanged.
Result<ComponentAuthorityMap> component_authority_hashes(std::string_view text, const DocumentServices& services);

// The map of `text` from components already parsed from it.
ComponentAuthorityMap component_authority_hashes_of(std::string_view text, const std::vector<ComponentSpan>& components);

// The keys whose hashes differ (or exist on one side only), ordered by
// component name byte for byte, then occurrence.
std::vector<ComponentAuthorityChange> diff_component_authority_maps(const std::vector<ComponentAuthorityEntry>& first,
                                                                    const std::vector<ComponentAuthorityEntry>& second);

// The names of the changed entries, each once, sorted; or the parse error of
// either text.
Result<std::set<std::string>> compare_component_authority(std::string_view before, std::string_view after,
                                                          const DocumentServices& services);

// One line for logs: "none", "unavailable(authority_parse=…)",
// "unavailable(disk_parse=…)", or the changes as
// "<key>:<12 hex or missing>-><12 hex or missing>" joined with ",".
std::string describe_component_authority_drift(std::string_view authority_text, std::string_view disk_text,
                                               const DocumentServices& services);

}  // namespace tavrin::document
