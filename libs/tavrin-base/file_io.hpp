#pragma once
// File helpers shared by every library: whole-file reads and the atomic
// replacement of a file (temporary file in the same folder, then rename).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin {

// Reads a whole file. Errors name the path.
Result<std::string> read_file(const std::filesystem::path& path);

// Reads a whole file; a missing file is no error and gives none.
Result<std::optional<std::string>> read_file_if_exists(const std::filesystem::path& path);

// Replaces `target` with exactly `bytes` so that readers see either the old
// or the new content in full. The temporary file is `.<name>.tmp-<pid>-<n>`
// beside the target; it is flushed to disk before the rename and removed on
// every failure path.
Status write_state_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// The temporary name the next atomic write of `target` would use (exposed for tests).
std::string atomic_write_temp_name(const std::filesystem::path& target, unsigned long counter);

}  // namespace tavrin
