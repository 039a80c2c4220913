#pragma once
// File helpers shared by every library: whole-file reads and the atomic
// replacement of a file (temporary file in the same folder, then rename).

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <limits>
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

// What a bounded read accepts: only a regular file (a device, a FIFO or a
// folder is refused before a byte is read, and opening never waits for a
// FIFO's writer), and at most `max_bytes` bytes (a file that grows past the
// limit while it is read is refused too).
struct ReadLimits {
  bool regular_file_only = false;
  std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max();
};
// The refusals of a bounded read, as the innermost cause under
// "failed to read <path>".
inline constexpr std::string_view kNotRegularFileText = "not a regular file";
std::string too_large_text(std::uint64_t max_bytes);

// read_file within `limits`.
Result<std::string> read_file(const std::filesystem::path& path, const ReadLimits& limits);

// Reads a whole file; a missing file is no error and gives none.
Result<std::optional<std::string>> read_file_if_exists(const std::filesystem::path& path);

// Replaces `target` with exactly `bytes` so that readers see either the old
// or the new content in full. The temporary file is `.<name>.tmp-<pid>-<n>`
// beside the target; it is flushed to disk before the rename and removed on
// every failure path. The new file is created with `mode` (less the umask).
Status write_state_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                   std::filesystem::perms mode = kStateFilePerms);

// How write_file_atomically treats the new file: `mode` and `owner` are
// given to the temporary file before any byte is written (without a mode it
// is created with `create_mode` less the umask; without an owner the writing
// process owns it; a failed change of owner is ignored, since only a
// privileged process may give a file away); `sync_folder` also flushes the
// folder after the rename, so the new name survives a crash.
struct AtomicWriteOptions {
  std::optional<mode_t> mode;
  mode_t create_mode = 0644;  // without `mode`: the new file's mode, less the umask
  std::optional<std::pair<uid_t, gid_t>> owner;
  bool sync_folder = false;
};
Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                             const AtomicWriteOptions& options);

// The temporary name the next atomic write of `target` would use (exposed for tests).
std::string atomic_write_temp_name(const std::filesystem::path& target, unsigned long counter);

}  // namespace tavrin
