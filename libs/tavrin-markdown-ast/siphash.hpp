#pragma once
// SipHash with a caller-chosen number of compression and finalization rounds.
// Item keys use SipHash-1-3 with both key words zero.

#include <cstdint>
#include <string_view>

namespace tavrin::markdown_ast {

std::uint64_t siphash(std::string_view bytes, std::uint64_t k0, std::uint64_t k1,
                      int compression_rounds, int finalization_rounds);

inline std::uint64_t siphash13(std::string_view bytes, std::uint64_t k0 = 0, std::uint64_t k1 = 0) {
  return siphash(bytes, k0, k1, 1, 3);
}

}  // namespace tavrin::markdown_ast
