#pragma once
// Resolution of the conflicts of a three-way line merge that only come from
// both sides adding text at the same place.

#include <string>
#include <string_view>

namespace tavrin::markdown_lossless {

struct AppendResolution {
  std::string text;
  bool conflicts_remain = false;  // some hunk had a non-blank base section
};

// Takes the diff3-style output of a file merge (labels agent-response,
// original, your-edits). A hunk whose base section is missing or blank is
// replaced by its ours lines followed by its theirs lines; any other hunk
// stays marked. Every line keeps its own line ending ("\n" or "\r\n"); the
// marker lines written back take the ending of the hunk's opening line.
AppendResolution resolve_append_conflicts(std::string_view merged);

}  // namespace tavrin::markdown_lossless
