#include "tavrin-document-io/path_text.hpp"

#include "tavrin-base/utf8.hpp"

namespace tavrin::document {

std::string path_text_lossy(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

}  // namespace tavrin::document
