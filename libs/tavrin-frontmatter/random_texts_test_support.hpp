#pragma once
// Seeded texts for the round-trip tests: random mixes of the pieces that
// matter to a writer's quoting rules.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavrin::frontmatter::test_support {

class RandomTexts {
 public:
  RandomTexts(std::uint64_t seed, std::span<const std::string_view> pieces, std::size_t max_pieces)
      : state_(seed), pieces_(pieces), max_pieces_(max_pieces) {}

  std::string next() {
    std::string text;
    std::size_t n = step() % max_pieces_;
    for (std::size_t i = 0; i < n; ++i) text += pieces_[step() % pieces_.size()];
    return text;
  }

 private:
  std::uint64_t step() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

  std::uint64_t state_;
  std::span<const std::string_view> pieces_;
  std::size_t max_pieces_;
};

}  // namespace tavrin::frontmatter::test_support
