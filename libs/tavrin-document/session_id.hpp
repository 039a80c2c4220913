#pragma once
// Session ids come from document frontmatter, which anyone who can edit a
// document controls, and they become file names under `.tavrin/`
// (`supervisor/<session>.sock`, `logs/<session id>.log`). An id must
// therefore never be able to step out of its folder or smuggle in terminal
// control sequences.

#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin::document {

// Succeeds when `session_id` may be used as one file-name component: not
// empty, no `/` or `\`, not containing `..`, no control characters (C0, DEL
// or C1), and valid UTF-8.
Status check_session_id_for_file_name(std::string_view session_id);

}  // namespace tavrin::document
