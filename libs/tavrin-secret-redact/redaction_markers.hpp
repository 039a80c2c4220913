#pragma once
// Recognising the markers that redaction leaves in a text.

#include <string_view>

namespace tavrin::redact {

// True when the text holds "[REDACTED]" or "[REDACTED_<NAME>]" (NAME of
// upper-case letters, digits and "_"): text that must not be written back
// where the original secret stood.
bool contains_redaction_markers(std::string_view text);

}  // namespace tavrin::redact
