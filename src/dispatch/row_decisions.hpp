#pragma once
// Small decisions the rows make on their own arguments, kept apart from the
// rows so they can be tested without the handlers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch/handler_start_runtime.hpp"
#include "dispatch/handler_watch_plan_stream.hpp"

namespace tavrin::commands::rows {

// The longest wait for a dispatch-ready actor that `route` allows.
inline constexpr uint64_t kRouteReadyWaitCapSecs = 600;

// `start`: --fresh wins; a --resume id that is blank after trimming counts as
// no id.
handlers::ResumeChoice resume_choice(bool fresh, const std::optional<std::string>& resume);

// Surrounding white space removed.
std::string trimmed(std::string_view text);

// `--items` of `transfer`: split at every comma, each piece trimmed and
// stripped of leading '#', empty pieces kept.
std::vector<std::string> transfer_items(std::string_view items);

// `callback request`: split at every comma, each piece trimmed, empty pieces
// kept.
std::vector<std::string> callback_operations(std::string_view operations);

// `layout`: vertical exactly for "v" and "vertical".
bool layout_is_vertical(std::string_view split);

// The text with every byte that is not part of valid UTF-8 replaced by
// U+FFFD, as paths are shown and used as keys.
std::string lossy_text(std::string_view text);

// A name with an extension: a '.' after the first character of the last path
// component, ".." not counting.
bool has_extension(std::string_view path);

}  // namespace tavrin::commands::rows
