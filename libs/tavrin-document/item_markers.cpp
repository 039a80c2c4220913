#include "tavrin-document/item_markers.hpp"

#include <vector>

#include "tavrin-document/text_lines.hpp"

namespace tavrin::document {
namespace {

// Pin and priority markers. No literal of either table is a prefix of
// another, so the order they are tried in does not matter.
constexpr std::string_view kPinAndPriority[] = {
    "\xf0\x9f\x93\x8c",  // 📌
    "\xf0\x9f\x93\x8d",  // 📍
    ":pushpin:",       ":round_pushpin:", ":pin:",           "*pin*",           "**pin**",
    "_pin_",           "__pin__",         "*prioritized*",   "**prioritized**", "_prioritized_",
    "__prioritized__",
};

// Every marker is at least four bytes long.
constexpr std::size_t kShortestMarker = 4;

std::string_view leading_pin_or_priority(std::string_view rest) {
  for (std::string_view m : kPinAndPriority)
    if (rest.starts_with(m)) return m;
  return {};
}

bool starts_with_progress_or_skip(std::string_view rest, std::string_view& marker) {
  for (std::string_view m : {kItemInProgressMarker, kItemSkipMarker}) {
    if (rest.starts_with(m)) {
      marker = m;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string strip_in_progress_and_skip_markers(std::string_view text) {
  std::string_view rest = trim(text);
  std::vector<std::string_view> kept;
  for (;;) {
    rest = trim_start(rest);
    if (rest.size() < kShortestMarker) break;
    std::string_view marker;
    if (starts_with_progress_or_skip(rest, marker)) {
      rest.remove_prefix(marker.size());
    } else if (std::string_view pin = leading_pin_or_priority(rest); !pin.empty()) {
      kept.push_back(pin);
      rest.remove_prefix(pin.size());
    } else {
      break;
    }
  }
  rest = trim(rest);
  std::string out;
  for (std::string_view m : kept) {
    if (!out.empty()) out.push_back(' ');
    out.append(m);
  }
  if (!rest.empty()) {
    if (!out.empty()) out.push_back(' ');
    out.append(rest);
  }
  return out;
}

bool has_leading_marker(std::string_view text, std::string_view marker) {
  std::string_view rest = text;
  for (;;) {
    rest = trim_start(rest);
    if (!marker.empty() && rest.starts_with(marker)) return true;
    std::string_view pin = leading_pin_or_priority(rest);
    if (pin.empty()) return false;
    rest.remove_prefix(pin.size());
  }
}

std::string strip_pin_and_priority_markers(std::string_view text) {
  std::string_view rest = trim(text);
  for (;;) {
    rest = trim_start(rest);
    if (rest.size() < kShortestMarker) break;
    std::string_view marker;
    if (starts_with_progress_or_skip(rest, marker)) {
      rest.remove_prefix(marker.size());
    } else if (std::string_view pin = leading_pin_or_priority(rest); !pin.empty()) {
      rest.remove_prefix(pin.size());
    } else {
      break;
    }
  }
  return std::string(trim(rest));
}

}  // namespace tavrin::document
