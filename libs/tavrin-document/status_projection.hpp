#pragma once
// Keeps the status component's "Top backlog item: #<id>." line in step with
// the tracked lists, and removes the legacy stale-supervisor marker line.
// Both give none when nothing is to change, else the whole new text.

#include <optional>
#include <string>
#include <string_view>

#include "tavrin-document/component_span.hpp"
#include "tavrin-document/tracked_items.hpp"

namespace tavrin::document {

// Rewrites every "Top backlog item:" line of the first status component to
// name the first open or gated backlog/pending item with an id, or to read
// "No open backlog items."; none when the shown id is already that item, or
// there is no status, no tracked list, no label or no shown id. Fails with
// "failed to parse components".
Result<std::optional<std::string>> status_projection(std::string_view text, const DocumentServices& services,
                                                     const TrackedListServices& lists);

// Drops the lines of the first status component that read, trimmed,
// "🔴 (restart/recycle your supervisor)". Fails with "failed to parse
// components".
Result<std::optional<std::string>> strip_stale_supervisor_marker(std::string_view text,
                                                                 const DocumentServices& services);

}  // namespace tavrin::document
