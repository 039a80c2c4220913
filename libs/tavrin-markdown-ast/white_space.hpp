#pragma once
// The Unicode white-space helpers live in tavrin-base; the Markdown layer
// names them as its own.

#include "tavrin-base/white_space.hpp"

namespace tavrin::markdown_ast {

using ::tavrin::ascii_lowercase;
using ::tavrin::find_white_space;
using ::tavrin::is_all_white_space;
using ::tavrin::is_white_space;
using ::tavrin::trim_end_white_space;
using ::tavrin::trim_start_white_space;
using ::tavrin::trim_white_space;
using ::tavrin::white_space_prefix_length;

}  // namespace tavrin::markdown_ast
