#include "tavrin-element-review/review.hpp"

#include <utf8proc.h>

#include <nlohmann/json.hpp>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-base/utf8.hpp"
#include "tavrin-element-backlog/list_edits.hpp"
#include "tavrin-element-backlog/text_scan.hpp"
#include "tavrin-element/splice.hpp"
#include "tavrin-element-backlog/tracked_list.hpp"

namespace tavrin::review {
namespace {

bool is_alphanumeric(char32_t c) {
  if (c < 0x80) return backlog::is_ascii_alnum(static_cast<char>(c));
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT: case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

std::string encode(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

std::vector<std::string> hashtags(std::string_view text) {
  std::vector<std::string> tags;
  for (std::string_view word : backlog::split_white_space(text)) {
    std::u32string chars = decode_utf8(word);
    auto keep = [](char32_t c) { return is_alphanumeric(c) || c == '-' || c == '#'; };
    while (!chars.empty() && !keep(chars.front())) chars.erase(chars.begin());
    while (!chars.empty() && !keep(chars.back())) chars.pop_back();
    const std::string tag = encode(chars);
    if (tag.size() < 2 || chars.front() != U'#') continue;
    bool valid = true;
    for (std::size_t i = 1; i < chars.size(); ++i)
      if (!is_alphanumeric(chars[i]) && chars[i] != U'-') valid = false;
    if (!valid) continue;
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
  }
  return tags;
}

std::string_view first_line(std::string_view text) {
  const std::size_t nl = text.find('\n');
  std::string_view line = text.substr(0, nl);
  if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::optional<std::string> next_annotation(std::string_view text) {
  const std::string lowered = backlog::ascii_lower(text);
  const std::size_t at = lowered.find("next:");
  if (at == std::string::npos) return std::nullopt;
  const std::string_view rest = backlog::trim_ws(first_line(backlog::trim_ws(text.substr(at + 5))));
  if (rest.empty()) return std::nullopt;
  return truncate_chars(rest, 160);
}

}  // namespace

Result<std::optional<element::Component>> find_review_component(std::string_view text) {
  auto components = element::parse_components(text);
  if (!components) return fail(components.error().to_error().context("failed to parse components"));
  if (const auto* review = element::find_component(*components, "review")) return std::optional(*review);
  return std::optional<element::Component>();
}

Result<ReviewInsertion> insert_review_component(std::string_view text) {
  auto components = element::parse_components(text);
  if (!components) return fail(components.error().to_error().context("failed to parse components"));
  std::string out(text);
  if (!element::find_component(*components, "review")) {
    const element::Component* list = nullptr;
    for (const auto& component : *components) {
      if (component.name == "backlog" || component.name == "pending") {
        list = &component;
        break;
      }
    }
    if (!list) return fail("document has no backlog/pending component for review insertion");
    out = std::string(text.substr(0, list->close_end)) + std::string(kReviewBlock) +
          std::string(text.substr(list->close_end));
  }
  auto review = TAVRIN_TRY(find_review_component(out));
  if (!review) return fail("document has no review component after insertion");
  return ReviewInsertion{std::move(out), *review};
}

std::set<std::string> gated_review_item_ids(std::string_view text) {
  std::set<std::string> ids;
  auto components = element::parse_components(text);
  if (!components) return ids;
  for (const auto& component : *components) {
    if (component.name != "review") continue;
    for (std::string_view line : split_lines(component.content(text))) {
      const std::string_view rest = backlog::trim_start_ws(line);
      if (rest.size() <= 4 || rest.substr(0, 5) != "- [/]") continue;
      const std::size_t open = rest.find("[#", 5);
      if (open == std::string_view::npos) continue;
      const std::size_t close = rest.find(']', open + 2);
      if (close == std::string_view::npos || close == open + 2) continue;
      const std::string_view id = rest.substr(open + 2, close - open - 2);
      bool valid = true;
      for (char c : id)
        if (!backlog::is_id_char(c) && c != '_') valid = false;
      if (valid) ids.insert(backlog::ascii_lower(id));
    }
  }
  return ids;
}

std::string truncate_chars(std::string_view text, std::size_t n) {
  const std::u32string chars = decode_utf8(text);
  if (chars.size() <= n) return std::string(text);
  return encode(chars.substr(0, n)) + "\xE2\x80\xA6";
}

Result<std::vector<ReviewListEntry>> review_list_entries(std::string_view document_text,
                                                         const ReviewListFilter& filter) {
  auto components = TAVRIN_TRY(element::parse_components_or_error(document_text));
  std::optional<std::string> tag = filter.tag;
  if (tag && (tag->empty() || tag->front() != '#')) tag = "#" + *tag;
  std::vector<ReviewListEntry> entries;
  for (const auto& component : components) {
    if (component.name != "review") continue;
    for (const auto& item : backlog::tracked_items_with_text(component.content(document_text)).items) {
      if (item.state != backlog::ItemState::Gated) continue;
      std::string id = backlog::normalize_item_id(item.id);
      if (id.empty()) continue;
      ReviewListEntry entry{std::move(id), item.gate_type, hashtags(item.text), next_annotation(item.text),
                            truncate_chars(backlog::trim_ws(first_line(item.text)), 100)};
      if (filter.gate_type && entry.gate_type != filter.gate_type) continue;
      if (tag && std::find(entry.tags.begin(), entry.tags.end(), *tag) == entry.tags.end()) continue;
      if (filter.next == NextFilter::HasNext && !entry.next) continue;
      if (filter.next == NextFilter::NoNext && entry.next) continue;
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

std::string render_review_list_text(const std::vector<ReviewListEntry>& entries) {
  if (entries.empty()) return "(no gated review items match)\n";
  std::string out;
  for (const auto& entry : entries) {
    out += "#" + entry.id;
    if (entry.gate_type) out += " [" + *entry.gate_type + "]";
    out += "  " + entry.summary;
    if (!entry.tags.empty()) {
      out += ' ';
      for (std::size_t i = 0; i < entry.tags.size(); ++i) out += (i ? " " : "") + entry.tags[i];
    }
    out += '\n';
    if (entry.next) out += "    \xE2\x86\x92 NEXT: " + *entry.next + "\n";
  }
  return out;
}

std::string render_review_list_json(const std::vector<ReviewListEntry>& entries) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const auto& entry : entries) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["id"] = entry.id;
    if (entry.gate_type) object["gate_type"] = *entry.gate_type;
    if (!entry.tags.empty()) object["tags"] = entry.tags;
    if (entry.next) object["next"] = *entry.next;
    object["summary"] = entry.summary;
    array.push_back(std::move(object));
  }
  // Item texts are valid UTF-8 by the time they reach a document; replace
  // rather than throw should one slip through.
  return array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

Result<ReviewTakeOutcome> take_review_items(std::string_view document_text, std::string_view id,
                                            std::string_view id_seed) {
  auto review = TAVRIN_TRY(find_review_component(document_text));
  if (!review) return fail("document has no review component");
  const std::string normalized = backlog::normalize_item_id(id);
  TAVRIN_TRY(backlog::refuse_empty_item_id(normalized));
  ReviewTakeOutcome outcome;
  std::vector<backlog::TrackedEntry> kept;
  for (auto& entry : backlog::parse_tracked_items(review->content(document_text))) {
    if (entry.is_item() && entry.item.id == normalized) {
      outcome.taken.push_back(entry.item);
      continue;
    }
    kept.push_back(std::move(entry));
  }
  if (outcome.taken.empty()) return fail("review item not found: #" + normalized);
  const std::string body =
      backlog::canonicalize_tracked_items(backlog::render_tracked_items(kept), id_seed, {}).text;
  outcome.text = element::replace_byte_range(review->open_end, review->close_start, document_text, body);
  return outcome;
}

std::string ungate_task_text(std::string_view id) {
  return "[recommended] Ungate review item #" + std::string(id) + " \xE2\x80\x94 validate and move to done";
}

}  // namespace tavrin::review
