#pragma once
// The one way components are edited: splice a replacement into a byte range
// taken from a parse of the same text. Also the patch attribute of an opening
// marker and the removal of the deprecated patch attributes on the backlog.

#include <optional>
#include <string>
#include <string_view>

#include "tavrin-element/component.hpp"

namespace tavrin::element {

// text[0, start) + replacement + text[end, size). Offsets outside the text,
// start > end, or offsets inside a UTF-8 character are a programming error
// and stop the program.
std::string replace_byte_range(std::size_t start, std::size_t end, std::string_view text,
                               std::string_view replacement);

// The `patch` attribute, else the `mode` attribute, else none.
std::optional<std::string> component_patch_mode(const Component& component);

struct StrippedPatchModes {
  std::string text;
  // The deprecation line (without line feed) when something was removed.
  std::optional<std::string> notice;
};

// Removes `patch=` and `mode=` words from the first opening marker of the
// backlog and of the pending component; reports the removal once.
StrippedPatchModes strip_deprecated_patch_mode_attributes_quietly(std::string_view text);

// As above, writing the deprecation line to standard error.
std::string strip_deprecated_patch_mode_attributes(std::string_view text);

// "component '<name>' not found"
Error component_not_found(std::string_view name);

}  // namespace tavrin::element
