#pragma once
// The done component's text: dated done lines, the ids they record, the
// creation of the component and the removal of one entry on reopen.
#include <set>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin::done {

inline constexpr std::string_view kDoneBlock = "## Completed / Reaped\n\n<!-- agent:done -->\n<!-- /agent:done -->\n";
inline constexpr std::string_view kArchiveHeader = "# Tavrin Completed Work\n\n";

// "- <date> [#<id>] <text>\n" and the continuation, ending in a line feed.
std::string render_done_entry(std::string_view date, std::string_view id, std::string_view text,
                              std::string_view continuation);
// "\n<!-- completed work archived in <value> -->\n"
std::string archive_pointer(std::string_view archive_value);
std::set<std::string> done_entry_ids(std::string_view text);
// The text with a done component below the last tracked list; unchanged
// when one exists.
Result<std::string> ensure_done_component(std::string_view text);

struct TakenDoneEntry {
  std::string remaining;
  std::string id;
  std::string text;
  std::string continuation;
};
Result<TakenDoneEntry> take_done_archive_entry(std::string_view done_text, std::string_view id);

}  // namespace tavrin::done
