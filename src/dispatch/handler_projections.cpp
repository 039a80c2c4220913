#include "dispatch/handler_projections.hpp"

#include <cstdio>

#include "dispatch/dispatch_rows.hpp"
#include "tavrin-document-io/document_file.hpp"
#include "tavrin-document-io/outline_command.hpp"
#include "tavrin-document-services/document_services.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::commands::handlers {

Status outline_command(const std::string& file, bool json) {
  std::string out = TAVRIN_TRY(document::outline_output(file, json, &document::document_body_of));
  std::fwrite(out.data(), 1, out.size(), stdout);
  return {};
}

bool document_frontmatter_readable(const std::string& file) {
  auto text = document::read_document_file(file);
  return text && frontmatter::parse_document_frontmatter(*text).has_value();
}

}  // namespace tavrin::commands::handlers
