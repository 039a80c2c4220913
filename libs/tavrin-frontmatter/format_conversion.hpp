#pragma once
// What the `convert` and `mode` commands compute: the new document text and
// the lines they print. Reading and writing the document, and recording the
// baseline, are the command's.

#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-frontmatter/value_sets.hpp"

namespace tavrin::frontmatter {

// Moves the conversation ("## User" onwards) into an exchange component.
std::string body_to_template(std::string_view body);
// Drops component markers and the "## Exchange" heading outside fences.
std::string body_to_append(std::string_view body);

// "inline"/"template" and "merge"/"crdt" as the commands print them.
std::string_view format_display(TavrinFormat format);

struct CommandOutcome {
  std::string new_text;
  std::string notice;  // one line for standard error, without its line feed
};

// `convert FILE [MODE] [--tavrin-format F] [--tavrin-write W]`. `mode_value`
// is the deprecated positional (append selects the append format).
Result<CommandOutcome> plan_convert(std::string_view text, std::string_view file,
                                    const std::optional<std::string>& mode_value,
                                    const std::optional<TavrinFormat>& format,
                                    const std::optional<TavrinWrite>& write);

// `mode FILE --set VALUE`.
Result<CommandOutcome> plan_mode_set(std::string_view text, std::string_view file, std::string_view value);

struct ModeReport {
  std::string stdout_text;            // "format: F\nwrite: W\n"
  std::optional<std::string> note;    // the deprecation line for standard error
};
// `mode FILE` without --set.
Result<ModeReport> mode_report(std::string_view text);

}  // namespace tavrin::frontmatter
