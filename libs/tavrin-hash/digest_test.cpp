#include "tavrin-hash/digest.hpp"

#include <gtest/gtest.h>

namespace tavrin::hash {
namespace {

TEST(Sha256Hex, MatchesPublishedVectors) {
  struct Case {
    const char* input;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const auto& c : cases) EXPECT_EQ(sha256_hex(c.input), c.digest) << c.input;
}

TEST(Sha256Hex, HashesEveryByteIncludingNul) {
  EXPECT_NE(sha256_hex(std::string("a\0b", 3)), sha256_hex("a"));
  EXPECT_NE(sha256_hex("plan.md\n"), sha256_hex("plan.md"));
}

TEST(ShortContentHash, IsThePrefixOfTheFullDigest) {
  for (std::string_view text : {"", "plan.md", "\xc3\xa9 caf\xc3\xa9"}) {
    std::string full = sha256_hex(text);
    EXPECT_EQ(full.size(), 64u);
    EXPECT_EQ(full.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(short_content_hash(text), full.substr(0, 12));
  }
}

}  // namespace
}  // namespace tavrin::hash
