#include "tavrin-element-io/prompt_target_io.hpp"

#include <system_error>

#include "tavrin-element-exchange/prompt_target.hpp"

namespace tavrin::element {

std::filesystem::path canonical_or_unchanged(const std::filesystem::path& path) {
  std::error_code ec;
  auto canonical = std::filesystem::canonical(path, ec);
  return ec ? path : canonical;
}

std::optional<std::string> prompt_text_for_document(const std::filesystem::path& document, std::string_view prompt) {
  return element_exchange::prompt_text_for_document(document, prompt, canonical_or_unchanged);
}

}  // namespace tavrin::element
