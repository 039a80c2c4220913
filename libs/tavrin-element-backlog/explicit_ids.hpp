#pragma once
// Explicit ids named in the text of an item to be added: "id=<id> <text>",
// "[#<id>] <text>", a leading "#<id> " tag, or an embedded "[#<id>]" tag.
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

// Where each id is active in a document: the prompt presets named by the
// caller first, then every not-done backlog, icebox and review item.
using ActiveIdPlaces = std::vector<std::pair<std::string, std::vector<std::string>>>;
ActiveIdPlaces active_tracked_id_places(std::string_view document_text,
                                        const std::vector<std::string>& prompt_preset_ids);
// Refuses an explicit id of `text` that is already active in the document.
Status refuse_active_explicit_id(std::string_view document_text, std::string_view text,
                                 const std::vector<std::string>& prompt_preset_ids = {});

}  // namespace tavrin::backlog
