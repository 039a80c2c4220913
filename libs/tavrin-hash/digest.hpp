#pragma once
// SHA-256 digests written as lower-case hexadecimal text. Every identity or
// fingerprint in the system is hashed through these two helpers so that one
// input always yields one digest everywhere.

#include <string>
#include <string_view>

namespace tavrin::hash {

// The SHA-256 digest of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

// The first 12 digits of sha256_hex(bytes): a compact label, not a key.
std::string short_content_hash(std::string_view bytes);

}  // namespace tavrin::hash
