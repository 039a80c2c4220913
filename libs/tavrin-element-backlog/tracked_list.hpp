#pragma once
// The tracked-work list model: the body of a backlog, icebox, review or
// pending component as a sequence of entries, each a parsed item line (with
// its indented continuation) or a passthrough piece of text kept byte for
// byte. Parsing never fails; rendering writes items in canonical form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::backlog {

enum class ListMarker { Bullet, Ordered };
enum class ItemState { Open, Gated, Done };

struct TrackedItem {
  ListMarker marker = ListMarker::Bullet;
  std::uint64_t number = 0;
  std::string id;            // lower case; empty when the line has no valid tag
  std::string text;          // after marker, checkbox, progress marks and tag
  std::string continuation;  // the indented lines below, byte for byte
  std::optional<std::string> gate_type;
  bool in_progress = false;
  ItemState state = ItemState::Open;
  friend bool operator==(const TrackedItem&, const TrackedItem&) = default;
};

struct TrackedEntry {
  enum class Kind { Item, Passthrough };
  Kind kind = Kind::Passthrough;
  TrackedItem item;                // Item
  bool ends_with_newline = false;  // Item: its own line ended with a line feed
  std::string text;                // Passthrough

  static TrackedEntry make_item(TrackedItem item, bool ends_with_newline);
  static TrackedEntry make_passthrough(std::string text);
  bool is_item() const { return kind == Kind::Item; }
  friend bool operator==(const TrackedEntry&, const TrackedEntry&) = default;
};

struct TrackedListView {
  std::string lead;
  std::vector<TrackedItem> items;
  std::string tail;
};

std::optional<TrackedItem> parse_item_line(std::string_view line);
std::vector<TrackedEntry> parse_tracked_items(std::string_view body);
// The item's line and continuation, without a final line feed.
std::string render_tracked_item(const TrackedItem& item, bool renumber, std::uint64_t number);
std::string render_tracked_items(const std::vector<TrackedEntry>& entries);
TrackedListView tracked_items_with_text(std::string_view body);
std::vector<TrackedItem> tracked_items_only(const std::vector<TrackedEntry>& entries);

// An id as typed: trimmed, leading "#" removed, ASCII lower-cased. May be empty.
std::string normalize_item_id(std::string_view id);
// 1 to 9 from the first valid "priority=" token; 10 when there is none.
std::uint8_t parse_item_priority(std::string_view text);

}  // namespace tavrin::backlog
