#pragma once
// Paths shown as text: bytes that are not valid UTF-8 become U+FFFD, so a
// path can always be hashed, logged or put into a message.

#include <filesystem>
#include <string>
#include <string_view>

#include "tavrin-base/utf8.hpp"

namespace tavrin::document {

using ::tavrin::utf8_lossy;

// The path's native text, made valid UTF-8 as above.
std::string path_text_lossy(const std::filesystem::path& path);

}  // namespace tavrin::document
