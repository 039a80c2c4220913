#pragma once
// STAND-IN: the status projection belongs to the document library; it is
// not built there yet, and the backlog reap needs it. This is the one
// operation the reap calls, to be replaced by that library's once it exists.
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin::backlog {

// Rewrites the status component's "Top backlog item: #<id>." line to name
// the first open backlog item; none when nothing changes.
Result<std::optional<std::string>> status_projection(std::string_view document_text);

}  // namespace tavrin::backlog
