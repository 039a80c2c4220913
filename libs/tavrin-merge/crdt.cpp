#include "tavrin-merge/crdt.hpp"

#include "tavrin-base/text_lines.hpp"
#include "tavrin-base/white_space.hpp"
#include "tavrin-element/item_markers.hpp"

namespace tavrin::merge {

namespace {

bool is_list_boundary(std::string_view line) {
  auto rest = trim_start_white_space(line);
  return rest.starts_with("- ") || trim_end_white_space(rest) == "-";
}

bool is_exchange_boundary(std::string_view line) {
  return trim_start_white_space(line).starts_with("### Re:");
}

std::optional<std::vector<KeyedItem>> split_at(std::string_view body, bool (*is_boundary)(std::string_view),
                                               ItemKeyFunction key_of) {
  std::vector<std::size_t> starts;
  std::size_t offset = 0;
  for (auto line : split_lines_keeping_ends(body)) {
    if (is_boundary(line)) starts.push_back(offset);
    offset += line.size();
  }
  if (starts.empty()) return std::nullopt;
  return build_keyed_items(body, starts, key_of);
}

bool is_id_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::optional<std::string_view> first_tracked_id(std::string_view text) {
  std::size_t from = 0;
  while (true) {
    auto open = text.find("[#", from);
    if (open == std::string_view::npos) return std::nullopt;
    auto close = text.find(']', open + 2);
    if (close == std::string_view::npos) return std::nullopt;
    auto id = text.substr(open + 2, close - open - 2);
    bool ok = !id.empty();
    for (char c : id) ok = ok && is_id_char(c);
    if (ok) return id;
    from = open + 1;
  }
}

std::string first_line(std::string_view text) {
  auto end = text.find('\n');
  return std::string(end == std::string_view::npos ? text : text.substr(0, end));
}

std::string remove_all(std::string text, std::string_view what) {
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
  return text;
}

std::string fold_white_space(std::string_view text) {
  std::string out;
  while (true) {
    text = trim_start_white_space(text);
    if (text.empty()) break;
    auto end = find_white_space(text);
    if (!out.empty()) out.push_back(' ');
    out.append(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end);
  }
  return out;
}

}  // namespace

std::vector<KeyedItem> build_keyed_items(std::string_view body, const std::vector<std::size_t>& starts,
                                         ItemKeyFunction key_of) {
  std::vector<KeyedItem> items;
  if (starts.empty()) return items;
  if (starts.front() > 0) items.push_back({std::string(kPreambleKey), std::string(body.substr(0, starts.front()))});
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const auto end = i + 1 < starts.size() ? starts[i + 1] : body.size();
    auto text = body.substr(starts[i], end - starts[i]);
    items.push_back({key_of(text), std::string(text)});
  }
  return items;
}

std::optional<std::vector<KeyedItem>> split_list_items(std::string_view body) {
  return split_at(body, is_list_boundary, list_item_key);
}

std::optional<std::vector<KeyedItem>> split_exchange_entries(std::string_view body) {
  return split_at(body, is_exchange_boundary, exchange_entry_key);
}

std::string list_item_key(std::string_view item_text) {
  if (auto id = first_tracked_id(item_text)) return "id:" + std::string(*id);
  auto line = first_line(item_text);
  std::string_view rest = trim_white_space(line);
  if (rest.starts_with("- ")) rest.remove_prefix(2);
  rest = trim_start_white_space(rest);
  if (rest.size() > 2 &&
      (rest.starts_with("[ ]") || rest.starts_with("[x]") || rest.starts_with("[X]") || rest.starts_with("[/]"))) {
    rest = trim_start_white_space(rest.substr(3));
  }
  auto unstruck = remove_all(std::string(rest), "~~");
  return "txt:" + fold_white_space(element::strip_pin_markers(unstruck));
}

std::string exchange_entry_key(std::string_view item_text) {
  auto line = first_line(item_text);
  std::string_view key = trim_white_space(line);
  if (key.size() > 6 && key.ends_with(" (HEAD)")) key.remove_suffix(7);
  return std::string(trim_end_white_space(key));
}

}  // namespace tavrin::merge
