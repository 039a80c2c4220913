#pragma once
// The archive files that compaction named in a document: notes that read
// "archived to " followed by a backtick, the archive path and a closing
// backtick.

#include <string>
#include <string_view>
#include <vector>

namespace tavrin::document {

// The archive paths of every such note, trimmed, in document order and with
// duplicates kept. A note whose path has no closing backtick, or whose path
// is blank, yields nothing.
std::vector<std::string> archive_references_in(std::string_view text);

}  // namespace tavrin::document
