#include "dispatch/handler_markdown.hpp"

#include "dispatch/dispatch_rows.hpp"

namespace tavrin::commands::handlers {

Status response_toc_live_entries(const ResponseToc&) {
  return std::unexpected(not_available_here());
}

Status response_fetch_live_sections(const ResponseFetch&) {
  return std::unexpected(not_available_here());
}

}  // namespace tavrin::commands::handlers
