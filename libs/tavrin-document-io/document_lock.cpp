#include "tavrin-document-io/document_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "tavrin-document-io/document_paths.hpp"
#include "tavrin-document-io/path_text.hpp"

namespace fs = std::filesystem;

namespace tavrin::document {
namespace {

std::string errno_text(int err) { return std::system_category().message(err); }

Result<int> open_lock_file(const fs::path& canonical) {
  if (auto root = find_project_root(canonical)) {
    const fs::path folder = *root / ".tavrin" / "locks";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail(Error(ec.message()).context("failed to create lock folder " + path_text_lossy(folder)));
    const fs::path file = folder / (TAVRIN_TRY(document_hash_for_path(canonical)) + ".lock");
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return fail(Error(errno_text(errno)).context("failed to open lock file " + path_text_lossy(file)));
    return fd;
  }
  const fs::path folder = canonical.parent_path();
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(Error(errno_text(errno)).context("failed to open folder " + path_text_lossy(folder)));
  return fd;
}

}  // namespace

DocumentLock& DocumentLock::operator=(DocumentLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

DocumentLock::~DocumentLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the flock
}

Result<DocumentLock> lock_document(const fs::path& document) {
  std::error_code ec;
  const fs::path canonical = fs::canonical(document, ec);
  if (ec) return DocumentLock();
  const std::string context = "failed to lock " + path_text_lossy(document);
  DocumentLock lock(TAVRIN_TRY_CTX(open_lock_file(canonical), context));
  while (::flock(lock.fd(), LOCK_EX) != 0) {
    if (errno != EINTR) return fail(Error(errno_text(errno)).context(context));
  }
  return lock;
}

}  // namespace tavrin::document
