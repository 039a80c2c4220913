#pragma once
// Boundary markers: "<!-- agent:boundary:ID -->" on a line of its own marks
// where the next response goes. Ids are 8 lower-case hex digits, optionally
// followed by ":" and a slug made from a label.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::element_boundary {

inline constexpr std::string_view kBoundaryPrefix = "<!-- agent:boundary:";
inline constexpr std::string_view kBoundarySuffix = " -->";

// Eight lower-case hex digits drawn from the system's random source.
std::string new_boundary_hex_id();

// id + ":" + slug of the label; the id unchanged without a label.
std::string boundary_id_with_slug(std::string_view id, std::optional<std::string_view> label);

// A new id with the slug of the label.
std::string new_boundary_id(std::optional<std::string_view> label);

// "<!-- agent:boundary:" + id + " -->"
std::string boundary_marker_text(std::string_view id);

struct StrippedMarkers {
  std::string text;
  std::size_t removed = 0;  // complete markers outside code
};

// Removes every complete marker outside code; a line left blank by the
// removal goes with its line break.
StrippedMarkers strip_boundary_markers_counted(std::string_view text);
std::string strip_boundary_markers(std::string_view text);

// The id of the first marker outside code in text[start, end).
std::optional<std::string> find_boundary_id_in_range(std::string_view text, std::size_t start, std::size_t end);

// The id of the marker in the first component of that name.
std::optional<std::string> find_component_boundary_id(std::string_view text, std::string_view component_name);

struct ExchangeSections {
  std::string head;
  std::vector<std::string> responses;
  std::string tail;
  friend bool operator==(const ExchangeSections&, const ExchangeSections&) = default;
};

// Splits an exchange text at its response headings ("## Re:", "### Re:",
// "#### Re:") and its boundary line; a heading or boundary line inside a
// code fence is text.
ExchangeSections split_exchange_sections(std::string_view text);

}  // namespace tavrin::element_boundary
