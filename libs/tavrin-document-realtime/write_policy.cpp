#include "tavrin-document-realtime/write_policy.hpp"

#include "tavrin-base/white_space.hpp"

namespace tavrin::document_realtime {

bool appends_non_heading_text(std::string_view earlier, std::string_view later) {
  if (later.size() <= earlier.size() || !later.starts_with(earlier)) return false;
  const auto added = trim_white_space(later.substr(earlier.size()));
  if (added.empty() || added == "## Assistant") return false;
  return !added.starts_with("### Re:") && !added.starts_with("#### Re:");
}

}  // namespace tavrin::document_realtime
