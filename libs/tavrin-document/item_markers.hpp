#pragma once
// The glyphs written in front of a queue prompt or tracked-list item: pin
// and priority markers (the operator's priority), the in-progress marker
// "🚧" and the skip marker "⏭️". Entries are compared, identified and
// ordered through these functions so that a marker never makes an entry a
// different one. Markers count only in the run at the head of the text.

#include <string>
#include <string_view>

namespace tavrin::document {

inline constexpr std::string_view kItemInProgressMarker = "\xf0\x9f\x9a\xa7";  // 🚧
inline constexpr std::string_view kItemSkipMarker = "\xe2\x8f\xad\xef\xb8\x8f";  // ⏭️

// The marker run without in-progress and skip markers, its pin and priority
// markers joined by single spaces, then a space and the rest of the text.
std::string strip_in_progress_and_skip_markers(std::string_view text);

// Whether `marker` stands in the marker run, passing over pin and priority
// markers only.
bool has_leading_marker(std::string_view text, std::string_view marker);

// The text without its marker run, trimmed.
std::string strip_pin_and_priority_markers(std::string_view text);

}  // namespace tavrin::document
