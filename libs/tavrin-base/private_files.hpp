#pragma once
// Owner-only permissions for the files that hold a person's document text
// outside the document itself (the state database, snapshot files): their
// folder is 0700 and the files 0600, whatever the umask gave them before.

#include <filesystem>

#include "tavrin-base/error.hpp"

namespace tavrin {

inline constexpr std::filesystem::perms kPrivateFolderPerms = std::filesystem::perms::owner_all;
inline constexpr std::filesystem::perms kPrivateFilePerms =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// Creates `folder` (and missing parents) and sets it, the last component
// only, to 0700. Errors name the folder.
Status ensure_private_folder(const std::filesystem::path& folder);

// Sets an existing file to 0600; a file that does not exist is no error.
// Errors name the file.
Status restrict_file_to_owner(const std::filesystem::path& file);

// Creates `file` empty with mode 0600 when it does not exist, else sets it
// to 0600. Errors name the file.
Status create_private_file(const std::filesystem::path& file);

}  // namespace tavrin
