#include "tavrin-hash/digest.hpp"

#include <openssl/sha.h>

namespace tavrin::hash {

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  // The plain SHA-256 functions, not the one-shot SHA256(): that one goes
  // through OpenSSL 3's provider layer, whose tables (some 16,000 pointers)
  // would be relocated at every start of the executable. None of these
  // calls can fail for in-memory input.
  SHA256_CTX context;
  SHA256_Init(&context);
  SHA256_Update(&context, bytes.data(), bytes.size());
  SHA256_Final(digest, &context);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(2 * SHA256_DIGEST_LENGTH, '0');
  for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i) {
    out[2 * i] = kDigits[digest[i] >> 4];
    out[2 * i + 1] = kDigits[digest[i] & 0x0f];
  }
  return out;
}

std::string short_content_hash(std::string_view bytes) { return sha256_hex(bytes).substr(0, 12); }

}  // namespace tavrin::hash
