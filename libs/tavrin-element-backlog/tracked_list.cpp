#include "tavrin-element-backlog/tracked_list.hpp"

#include <charconv>

#include "tavrin-element-backlog/text_scan.hpp"

namespace tavrin::backlog {
namespace {

constexpr std::string_view kProgressMark = "\xF0\x9F\x9A\xA7";  // U+1F6A7

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Cuts the first later tag whose characters equal `id` ignoring ASCII case;
// true when a cut was made.
bool cut_repeated_tag(std::string& text, std::string_view id) {
  std::size_t from = 0;
  while (true) {
    const std::size_t open = text.find("[#", from);
    if (open == std::string::npos) return false;
    const std::size_t close = text.find(']', open + 2);
    if (close == std::string::npos) return false;
    if (ascii_iequals(std::string_view(text).substr(open + 2, close - open - 2), id)) {
      text.erase(open, close + 1 - open);
      return true;
    }
    from = open + 2;
  }
}

}  // namespace

TrackedEntry TrackedEntry::make_item(TrackedItem item, bool ends_with_newline) {
  TrackedEntry entry;
  entry.kind = Kind::Item;
  entry.item = std::move(item);
  entry.ends_with_newline = ends_with_newline;
  return entry;
}

TrackedEntry TrackedEntry::make_passthrough(std::string text) {
  TrackedEntry entry;
  entry.kind = Kind::Passthrough;
  entry.text = std::move(text);
  return entry;
}

std::optional<TrackedItem> parse_item_line(std::string_view line) {
  TrackedItem item;
  std::string_view rest;
  if (line.size() >= 2 && starts_with(line, "- ")) {
    item.marker = ListMarker::Bullet;
    rest = line.substr(2);
  } else {
    std::size_t digits = 0;
    while (digits < line.size() && is_ascii_digit(line[digits])) ++digits;
    if (digits == 0 || digits >= line.size() || line[digits] != '.') return std::nullopt;
    if (white_space_length_at(line, digits + 1) == 0) return std::nullopt;
    std::uint64_t number = 0;
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + digits, number);
    if (ec != std::errc() || ptr != line.data() + digits) return std::nullopt;
    item.marker = ListMarker::Ordered;
    item.number = number;
    rest = line.substr(digits + 1);
  }
  rest = trim_start_ws(rest);

  bool removed = true;
  if (starts_with(rest, "[ ]")) {
    rest.remove_prefix(3);
  } else if (starts_with(rest, "[/]")) {
    item.state = ItemState::Gated;
    rest.remove_prefix(3);
  } else if (starts_with(rest, "[/")) {
    const std::size_t close = rest.find(']', 2);
    bool typed = close != std::string_view::npos && close > 2;
    if (typed) {
      for (char c : rest.substr(2, close - 2))
        if (!is_ascii_alnum(c) && c != '-' && c != '_') typed = false;
    }
    if (typed) {
      item.state = ItemState::Gated;
      item.gate_type = ascii_lower(rest.substr(2, close - 2));
      rest.remove_prefix(close + 1);
    } else {
      removed = false;
    }
  } else if (starts_with(rest, "[x]") || starts_with(rest, "[X]")) {
    item.state = ItemState::Done;
    rest.remove_prefix(3);
  } else if (starts_with(rest, "[~]")) {
    rest.remove_prefix(3);
  } else {
    removed = false;
  }
  if (removed) rest = trim_start_ws(rest);

  while (starts_with(rest, kProgressMark)) {
    rest.remove_prefix(kProgressMark.size());
    rest = trim_start_ws(rest);
    item.in_progress = true;
  }

  std::string text(rest);
  if (starts_with(rest, "[#")) {
    const std::size_t close = rest.find(']', 2);
    if (close == 2) {
      text = std::string(trim_start_ws(rest.substr(3)));
    } else if (close != std::string_view::npos && all_id_chars(rest.substr(2, close - 2))) {
      item.id = ascii_lower(rest.substr(2, close - 2));
      text = std::string(trim_start_ws(rest.substr(close + 1)));
      if (cut_repeated_tag(text, item.id)) text = collapse_blanks(text);
    }
  }
  item.text = std::string(trim_end_ws(text));
  return item;
}

std::vector<TrackedEntry> parse_tracked_items(std::string_view body) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t nl = body.find('\n', at);
    const std::size_t end = nl == std::string_view::npos ? body.size() : nl + 1;
    lines.push_back(body.substr(at, end - at));
    at = end;
  }
  auto without_newline = [](std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
  };

  std::vector<TrackedEntry> entries;
  std::size_t i = 0;
  while (i < lines.size()) {
    const std::string_view line = lines[i];
    auto item = parse_item_line(without_newline(line));
    if (!item) {
      entries.push_back(TrackedEntry::make_passthrough(std::string(line)));
      ++i;
      continue;
    }
    const bool ends_with_newline = !line.empty() && line.back() == '\n';
    std::string pending;
    ++i;
    while (i < lines.size()) {
      const std::string_view next = lines[i];
      if (parse_item_line(without_newline(next))) break;
      if (next == "\n") {
        pending.append(next);
        ++i;
        continue;
      }
      if (!next.empty() && (next.front() == ' ' || next.front() == '\t')) {
        item->continuation.append(pending);
        item->continuation.append(next);
        pending.clear();
        ++i;
        continue;
      }
      break;
    }
    entries.push_back(TrackedEntry::make_item(std::move(*item), ends_with_newline));
    if (!pending.empty()) entries.push_back(TrackedEntry::make_passthrough(std::move(pending)));
  }
  return entries;
}

std::string render_tracked_item(const TrackedItem& item, bool renumber, std::uint64_t number) {
  std::string out;
  if (renumber) {
    out += std::to_string(number) + ".";
  } else if (item.marker == ListMarker::Ordered) {
    out += std::to_string(item.number) + ".";
  } else {
    out += "-";
  }
  out += ' ';
  switch (item.state) {
    case ItemState::Open: out += "[ ]"; break;
    case ItemState::Done: out += "[x]"; break;
    case ItemState::Gated: out += item.gate_type ? "[/" + *item.gate_type + "]" : std::string("[/]"); break;
  }
  if (item.in_progress) {
    out += ' ';
    out += kProgressMark;
  }
  out += " [#";
  out += item.id;
  out += "] ";
  out += item.text;
  if (!item.continuation.empty()) {
    out += '\n';
    out += item.continuation;
  }
  return out;
}

std::string render_tracked_items(const std::vector<TrackedEntry>& entries) {
  bool renumber = false;
  for (const auto& entry : entries)
    if (entry.is_item() && entry.item.marker == ListMarker::Ordered) renumber = true;
  std::string out;
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& entry = entries[i];
    if (!entry.is_item()) {
      out += entry.text;
      continue;
    }
    ++number;
    out += render_tracked_item(entry.item, renumber, number);
    const auto& continuation = entry.item.continuation;
    if (entry.ends_with_newline && continuation.empty()) out += '\n';
    // Only the last line of a body lacks its line feed; an item moved away
    // from the end must not run into the line that now follows it.
    if (!continuation.empty() && continuation.back() != '\n' && i + 1 < entries.size()) out += '\n';
  }
  return out;
}

TrackedListView tracked_items_with_text(std::string_view body) {
  const auto entries = parse_tracked_items(body);
  TrackedListView view;
  std::size_t first = entries.size(), last = entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].is_item()) {
      if (first == entries.size()) first = i;
      last = i;
    }
  }
  if (first == entries.size()) {
    view.lead = std::string(body);
    return view;
  }
  for (std::size_t i = 0; i < first; ++i) view.lead += entries[i].text;
  for (std::size_t i = last + 1; i < entries.size(); ++i) view.tail += entries[i].text;
  view.items = tracked_items_only(entries);
  return view;
}

std::vector<TrackedItem> tracked_items_only(const std::vector<TrackedEntry>& entries) {
  std::vector<TrackedItem> items;
  for (const auto& entry : entries)
    if (entry.is_item()) items.push_back(entry.item);
  return items;
}

std::string normalize_item_id(std::string_view id) {
  std::string_view trimmed = trim_ws(id);
  while (!trimmed.empty() && trimmed.front() == '#') trimmed.remove_prefix(1);
  return ascii_lower(trimmed);
}

std::uint8_t parse_item_priority(std::string_view text) {
  for (std::string_view token : split_white_space(text)) {
    if (token.size() < 10 || token.substr(0, 9) != "priority=") continue;
    std::string_view value = token.substr(9);
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    if (value.empty()) continue;
    bool digits = true;
    for (char c : value)
      if (!is_ascii_digit(c)) digits = false;
    if (!digits) continue;
    unsigned number = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || number > 255) continue;
    if (number >= 1 && number <= 9) return static_cast<std::uint8_t>(number);
  }
  return 10;
}

}  // namespace tavrin::backlog
