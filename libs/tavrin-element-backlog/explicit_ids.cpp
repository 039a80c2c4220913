#include "tavrin-element-backlog/explicit_ids.hpp"

#include "tavrin-element-backlog/text_scan.hpp"
#include "tavrin-element-backlog/tracked_list.hpp"
#include "tavrin-element/component.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::backlog {
namespace {

constexpr std::string_view kMissingText =
    "pending add: custom id prefix must be followed by item text (expected `id=<id> <text>`)";

std::string invalid_custom_id(std::string_view raw) {
  return "pending add: invalid custom id `" + std::string(raw) +
         "` — ids must be non-empty ASCII alphanumeric strings (hyphen allowed)";
}

// Position of the first white-space character, or npos.
std::size_t find_white_space(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (white_space_length_at(text, i)) return i;
  return std::string_view::npos;
}

}  // namespace

Status reject_second_id_prefix(std::string_view item_text) {
  const std::string_view rest = trim_start_ws(item_text);
  if (rest.size() > 2 && rest.substr(0, 3) == "id=")
    return fail(
        "pending add: duplicate leading custom id prefix in item text — use exactly one leading `id=<id>` or "
        "`[#id]` prefix");
  if (rest.substr(0, 2) == "[#") {
    const std::size_t close = rest.find(']', 2);
    if (close == 2) return fail("pending add: bare `[#]` placeholder is invalid — omit it or use `id=<id> <text>`");
    if (close != std::string_view::npos)
      return fail(
          "pending add: duplicate leading custom id prefix in item text — use exactly one leading `id=<id>` or "
          "`[#id]` prefix");
  }
  return {};
}

Result<IdPrefix> parse_custom_id_prefix(std::string_view text) {
  const std::string_view t = trim_ws(text);
  if (t.size() > 2 && t.substr(0, 3) == "id=") {
    const std::string_view rest = t.substr(3);
    const std::size_t space = find_white_space(rest);
    if (space == std::string_view::npos) return fail(std::string(kMissingText));
    const std::string_view raw = rest.substr(0, space);
    std::string_view id = raw;
    while (!id.empty() && id.front() == '#') id.remove_prefix(1);
    if (id.empty()) return fail("pending add: empty custom id after `id=` — expected `id=<id> <text>`");
    if (!all_id_chars(id)) return fail(invalid_custom_id(trim_ws(raw)));
    const std::string_view item = trim_ws(rest.substr(space));
    if (item.empty()) return fail(std::string(kMissingText));
    TAVRIN_TRY(reject_second_id_prefix(item));
    return IdPrefix{ascii_lower(id), std::string(item)};
  }
  if (t.size() >= 2 && t.substr(0, 2) == "[#") {
    const std::size_t close = t.find(']', 2);
    if (close == std::string_view::npos) return IdPrefix{std::nullopt, std::string(t)};
    const std::string_view raw = t.substr(2, close - 2);
    const std::string_view item = trim_start_ws(t.substr(close + 1));
    if (raw.empty()) return fail("pending add: bare `[#]` placeholder is invalid — use `id=<id> <text>` or omit it");
    if (!all_id_chars(raw)) return fail(invalid_custom_id(raw));
    if (item.empty())
      return fail(
          "pending add: bracketed custom id prefix must be followed by item text (expected `[#id] <text>`)");
    TAVRIN_TRY(reject_second_id_prefix(item));
    return IdPrefix{ascii_lower(raw), std::string(item)};
  }
  return IdPrefix{std::nullopt, std::string(t)};
}

std::optional<TaggedText> parse_inline_tag_id(std::string_view text) {
  const std::string_view t = trim_start_ws(text);
  if (t.empty() || t.front() != '#') return std::nullopt;
  std::size_t end = 1;
  while (end < t.size() && is_id_char(t[end])) ++end;
  if (end == 1 || white_space_length_at(t, end) == 0) return std::nullopt;
  const std::string_view item = trim_start_ws(t.substr(end));
  if (item.empty()) return std::nullopt;
  return TaggedText{ascii_lower(t.substr(1, end - 1)), std::string(item)};
}

std::optional<TaggedText> take_embedded_id_tag(std::string_view text) {
  std::size_t from = 0;
  while (true) {
    const std::size_t open = text.find("[#", from);
    if (open == std::string_view::npos) return std::nullopt;
    from = open + 2;
    const std::size_t close = text.find(']', open + 2);
    if (close == std::string_view::npos) continue;
    const std::string_view inner = text.substr(open + 2, close - open - 2);
    if (inner.empty() || !all_id_chars(inner)) continue;
    const std::string_view before = trim_end_ws(text.substr(0, open));
    const std::string_view after = trim_start_ws(text.substr(close + 1));
    if (before.empty() && after.empty()) continue;
    std::string item;
    if (!before.empty() && !after.empty()) {
      item = std::string(before) + " " + std::string(after);
    } else {
      item = std::string(before.empty() ? after : before);
    }
    return TaggedText{ascii_lower(inner), std::move(item)};
  }
}

TrackedIdSources lookup_tracked_item_component(std::string_view document_text) {
  TrackedIdSources sources;
  if (auto parsed = frontmatter::parse_document_frontmatter(document_text)) {
    for (const auto& [name, prompt] : parsed->frontmatter.prompt_presets) {
      std::string id = normalize_item_id(name);
      if (!id.empty()) sources[id].push_back("prompt_presets");
    }
  }
  auto components = element::parse_components(document_text);
  if (!components) return sources;
  for (const auto& component : *components) {
    std::string place;
    if (component.name == "backlog" || component.name == "pending") place = "agent:backlog";
    else if (component.name == "icebox") place = "agent:icebox";
    else if (component.name == "review") place = "agent:review";
    else continue;
    for (const auto& item : tracked_items_with_text(component.content(document_text)).items) {
      if (item.state == ItemState::Done) continue;
      std::string id = normalize_item_id(item.id);
      if (!id.empty()) sources[id].push_back(place);
    }
  }
  return sources;
}

std::optional<std::string> first_ambiguous_tracked_id(const TrackedIdSources& sources) {
  for (const auto& [id, places] : sources) {
    if (places.size() < 2) continue;
    std::string joined;
    for (const auto& place : places) joined += (joined.empty() ? "" : " + ") + place;
    return "#" + id + " (" + joined + ")";
  }
  return std::nullopt;
}

Status refuse_active_explicit_id(std::string_view document_text, std::string_view text) {
  auto prefix = parse_custom_id_prefix(text);
  if (!prefix) return {};
  std::optional<std::string> id = prefix->id;
  if (!id) {
    auto tag = parse_inline_tag_id(text);
    if (!tag) return {};
    id = tag->id;
  }
  const std::string normalized = normalize_item_id(*id);
  if (normalized.empty()) return {};
  const auto sources = lookup_tracked_item_component(document_text);
  if (const auto found = sources.find(normalized); found != sources.end() && !found->second.empty()) {
    const auto& list = found->second;
    std::string joined;
    for (const auto& place : list) joined += (joined.empty() ? "" : " + ") + place;
    return fail("pending add: refusing to add item with explicit id `#" + normalized +
                "` — that identity is already active under " + joined +
                ". Each #id must have exactly one active meaning per document so `do #id`, queue generation, and "
                "\"top backlog item\" stay unambiguous (#preset-item-id-collision-enforce). Choose a different id, "
                "or rename the existing " +
                joined + " entry first.");
  }
  return {};
}

}  // namespace tavrin::backlog
