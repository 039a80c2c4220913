#pragma once
// UTF-8 checks and conversions shared by every reader of outside text.

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// Length (1 to 4) of the well-formed sequence starting at byte `at`, or 0
// when none starts there (no overlongs, no surrogates, at most U+10FFFF).
size_t utf8_sequence_length(std::string_view text, size_t at);

// Offset of the first byte that starts no well-formed sequence.
std::optional<size_t> first_invalid_utf8(std::string_view text);

// True when `text` is well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

// The text with every byte that starts no well-formed sequence replaced by
// U+FFFD.
std::string utf8_lossy(std::string_view text);

// Appends one code point; a surrogate or a value above U+10FFFF becomes U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

// The code points of `text`, each byte that starts no well-formed sequence
// read as U+FFFD.
std::u32string decode_utf8(std::string_view text);

}  // namespace tavrin
