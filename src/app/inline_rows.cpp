#include "app/inline_rows.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tavrin-base/file_io.hpp"
#include "tavrin-document-io/document_paths.hpp"

namespace tavrin::app {

namespace fs = std::filesystem;

// The shared library the editor plugins load, built beside the executable.
constexpr const char* kSharedLibraryName = "libtavrin.so";
constexpr const char* kSharedLibraryBuild = "cmake --preset release && cmake --build --preset release --target tavrin-editor-lib";

Status run_claims_row() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) return fail(Error(ec.message()).context("failed to read the current folder"));
  auto root = document::find_project_root(cwd);
  if (!root) return {};
  fs::path log = *root / ".tavrin" / "claims.log";

  auto current = read_file(log);
  if (!current || current->empty()) return {};

  // Take the log away before printing it, so claims appended meanwhile land
  // in a fresh log instead of being emptied unseen.
  fs::path taken = log;
  taken += ".printing-" + std::to_string(::getpid());
  if (::rename(log.c_str(), taken.c_str()) != 0)
    return fail(Error(std::system_category().message(errno)).context("failed to clear " + log.string()));
  auto text = read_file(taken);
  if (!text) {
    ::renameat2(AT_FDCWD, taken.c_str(), AT_FDCWD, log.c_str(), RENAME_NOREPLACE);
    return fail(std::move(text).error());
  }
  std::fwrite(text->data(), 1, text->size(), stdout);
  std::fflush(stdout);

  // Leave an empty log behind without clobbering one a writer just created.
  int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    int err = errno;
    fs::remove(taken, ec);
    return fail(Error(std::system_category().message(err)).context("failed to clear " + log.string()));
  }
  ::close(fd);
  fs::remove(taken, ec);
  return {};
}

Status run_lib_path_row() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fail(Error(ec.message()).context("failed to locate the running executable"));
  fs::path library = exe.parent_path() / kSharedLibraryName;
  if (fs::status(library, ec).type() != fs::file_type::not_found && !ec) {
    std::printf("%s\n", library.c_str());
    return {};
  }
  std::fprintf(stderr, "[lib-path] library not found at %s\n", library.c_str());
  std::fprintf(stderr, "[lib-path] build with: %s\n", kSharedLibraryBuild);
  std::fflush(stderr);
  std::exit(1);
}

}  // namespace tavrin::app
