#include "tavrin-document-io/path_text.hpp"

#include "tavrin-base/utf8.hpp"

namespace tavrin::document {

std::string utf8_lossy(std::string_view bytes) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Take the longest prefix (1..4 bytes) that is one valid code point.
    std::size_t taken = 0;
    for (std::size_t len = 1; len <= 4 && i + len <= bytes.size(); ++len) {
      std::string_view candidate = bytes.substr(i, len);
      if (is_valid_utf8(candidate)) {
        taken = len;
        break;
      }
    }
    if (taken == 0) {
      out += "\xef\xbf\xbd";
      ++i;
    } else {
      out.append(bytes.substr(i, taken));
      i += taken;
    }
  }
  return out;
}

std::string path_text_lossy(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

}  // namespace tavrin::document
