#include "dispatch/document_text.hpp"

#include <filesystem>
#include <system_error>

#include "tavrin-document-io/document_file.hpp"

namespace tavrin::commands::handlers {

Result<std::string> resolve_current_document(const std::string& file, std::string_view label) {
  auto text = document::read_document_file(file);
  if (!text)
    return fail(std::move(text).error().context(std::string(label) + ": failed to resolve current document " + file));
  return text;
}

Status serialized_atomic_write(const std::string& file, std::string_view before, std::string_view text) {
  return document::write_document_file(file, before, text);
}

Status require_existing_file(const std::string& file) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::status(file, ec)) || ec) return fail("file not found: " + file);
  return {};
}

}  // namespace tavrin::commands::handlers
