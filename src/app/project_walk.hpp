#pragma once
// Upward searches from the current folder, as the panic log, the debug log
// and the claims log need them.

#include <filesystem>
#include <optional>

namespace tavrin::app {

// The first of `start` and its ancestors under which `relative` is an
// existing folder; none when there is none.
std::optional<std::filesystem::path> find_folder_upward(const std::filesystem::path& start,
                                                        const std::filesystem::path& relative);

// The same, starting at the current folder; none when it cannot be read.
std::optional<std::filesystem::path> find_folder_upward_from_cwd(const std::filesystem::path& relative);

}  // namespace tavrin::app
