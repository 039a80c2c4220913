#pragma once
// Putting the prompt glyph back in front of the prompt lines the user added
// to the exchange since the last snapshot, so that every submitted prompt of
// the transcript has the same form.

#include <string>
#include <string_view>

namespace tavrin::element_exchange {

// The content with the glyph restored on the user's new prompt lines (found
// between the snapshot's and the base's exchange) above the content's last
// boundary line; an unchanged copy when there is nothing to do.
std::string restore_prompt_glyphs(std::string_view content, std::string_view base, std::string_view snapshot);

// The text without its boundary marker lines, joined with "\n"; a final line
// feed is kept when the text had one and something is left.
std::string strip_boundary_lines_keep_end(std::string_view text);

}  // namespace tavrin::element_exchange
