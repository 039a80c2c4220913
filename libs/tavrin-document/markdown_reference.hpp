#pragma once
// Markdown file references written in free text: a prompt that names another
// document by its path ("add this to `notes/plan.md`, please").

#include <string>
#include <string_view>
#include <vector>

namespace tavrin::document {

// The pieces of `text` that look like Markdown file references, in order:
// the text is split at Unicode white space, each piece loses the quoting and
// punctuation characters " ' ( ) , : ; < > [ ] ` { } from both ends, and what
// remains is kept when it is at least three bytes long and ends with ".md"
// (case-sensitive). So "(notes/plan.md)." is not taken, "`plan.md`," is.
std::vector<std::string> markdown_reference_pieces(std::string_view text);

}  // namespace tavrin::document
