#include "tavrin-base/private_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tavrin {

namespace fs = std::filesystem;

Status ensure_private_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(Error(ec.message()).context("failed to create " + folder.string()));
  fs::permissions(folder, kPrivateFolderPerms, fs::perm_options::replace, ec);
  if (ec) return fail(Error(ec.message()).context("failed to restrict permissions of " + folder.string()));
  return {};
}

Status restrict_file_to_owner(const fs::path& file) {
  std::error_code ec;
  fs::permissions(file, kPrivateFilePerms, fs::perm_options::replace, ec);
  if (ec && ec != std::errc::no_such_file_or_directory)
    return fail(Error(ec.message()).context("failed to restrict permissions of " + file.string()));
  return {};
}

Status create_private_file(const fs::path& file) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return fail(Error(std::system_category().message(errno)).context("failed to create " + file.string()));
  ::close(fd);
  return restrict_file_to_owner(file);
}

}  // namespace tavrin
