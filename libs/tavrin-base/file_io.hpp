#pragma once
// File helpers shared by every library: whole-file reads and the atomic
// replacement of a file (temporary file in the same folder, then rename).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin {

// rw-r--r--: the mode of a state file that holds nothing private.
inline constexpr std::filesystem::perms kStateFilePerms =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read |
    std::filesystem::perms::others_read;

// Reads a whole file. Errors name the path.
Result<std::string> read_file(const std::filesystem::path& path);

// Reads a whole file; a missing file is no error and gives none.
Result<std::optional<std::string>> read_file_if_exists(const std::filesystem::path& path);

// Replaces `target` with exactly `bytes` so that readers see either the old
// or the new content in full. The temporary file is `.<name>.tmp-<pid>-<n>`
// beside the target; it is flushed to disk before the rename and removed on
// every failure path. The new file is created with `mode` (less the umask).
Status write_state_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                   std::filesystem::perms mode = kStateFilePerms);

// The temporary name the next atomic write of `target` would use (exposed for tests).
std::string atomic_write_temp_name(const std::filesystem::path& target, unsigned long counter);

}  // namespace tavrin
