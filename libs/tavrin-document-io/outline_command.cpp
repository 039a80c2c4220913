#include "tavrin-document-io/outline_command.hpp"

#include <system_error>

#include "tavrin-base/utf8.hpp"
#include "tavrin-document-io/document_file.hpp"
#include "tavrin-document-io/document_paths.hpp"
#include "tavrin-document-io/path_text.hpp"
#include "tavrin-document/outline.hpp"

namespace fs = std::filesystem;

namespace tavrin::document {

Result<std::string> outline_output(const fs::path& document, bool json, const FrontmatterBodyOf& body_of) {
  std::error_code ec;
  auto status = fs::status(document, ec);
  if (ec || !fs::exists(status)) return fail("file not found: " + path_text_lossy(document));
  // The current text comes from disk until the realtime document layer can
  // hand over an editor's copy.
  auto text = read_optional_document_file(document);
  if (text && *text && !is_valid_utf8(**text))
    text = fail(Error("stream did not contain valid UTF-8").context("failed to read " + path_text_lossy(document)));
  if (!text || !*text) {
    Error error("outline_command_document: failed to resolve current document " + path_text_lossy(document));
    if (!text) error = std::move(error).caused_by(text.error().single_line());
    else error = std::move(error).caused_by("file not found");
    return fail(std::move(error));
  }
  auto body = TAVRIN_TRY(body_of(**text));
  auto entries = build_outline(body);
  return json ? render_outline_json(entries) : render_outline_text(entries);
}

}  // namespace tavrin::document
