#pragma once
// Explicit ids named in the text of an item to be added: "id=<id> <text>",
// "[#<id>] <text>", a leading "#<id> " tag, or an embedded "[#<id>]" tag.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrin-base/error.hpp"

namespace tavrin::backlog {

struct IdPrefix {
  std::optional<std::string> id;
  std::string text;
};

struct TaggedText {
  std::string id;
  std::string text;
};

Result<IdPrefix> parse_custom_id_prefix(std::string_view text);
Status reject_second_id_prefix(std::string_view item_text);
std::optional<TaggedText> parse_inline_tag_id(std::string_view text);
std::optional<TaggedText> take_embedded_id_tag(std::string_view text);

// Where each id is active in a document, ordered by id: the frontmatter's
// prompt presets first, then every not-done backlog, icebox and review item.
using TrackedIdSources = std::map<std::string, std::vector<std::string>>;
TrackedIdSources lookup_tracked_item_component(std::string_view document_text);
// "#<id> (<place> + <place>)" for the first id active in more than one place.
std::optional<std::string> first_ambiguous_tracked_id(const TrackedIdSources& sources);
// Refuses an explicit id of `text` that is already active in the document.
Status refuse_active_explicit_id(std::string_view document_text, std::string_view text);

}  // namespace tavrin::backlog
