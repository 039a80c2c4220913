#include "tavrin-frontmatter-io/watch_frontmatter.hpp"

#include <utility>

#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::frontmatter {

Result<document::WatchFrontmatter> watch_frontmatter_of(std::string_view document_text) {
  auto parsed = parse_document_frontmatter(document_text);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  const Frontmatter& fm = parsed->frontmatter;
  document::WatchFrontmatter out;
  if (fm.tavrin_write) out.write_mode = std::string(word(*fm.tavrin_write));
  if (fm.tavrin_stream) {
    out.stream_target = fm.tavrin_stream->target;
    out.stream_interval = fm.tavrin_stream->interval;
  }
  return out;
}

}  // namespace tavrin::frontmatter
