#pragma once
// The project a row works in when its command names none.

#include <optional>
#include <string>

#include "tavrin-base/error.hpp"

namespace tavrin::commands::rows {

// The current folder; the error when it cannot be read.
Result<std::string> current_folder();

// The project root found upward from the current folder; none when there is
// none. Fails only when the current folder cannot be read.
Result<std::optional<std::string>> project_root_from_cwd();

// The project root found upward from the current folder, or the folder itself
// when there is none.
Result<std::string> project_root_or_cwd();

}  // namespace tavrin::commands::rows
