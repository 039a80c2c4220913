#include "tavrin-document-io/document_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "tavrin-document-io/document_file.hpp"
#include "tavrin-document-io/document_paths.hpp"
#include "tavrin-document-io/path_text.hpp"
#include "tavrin-hash/digest.hpp"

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
    const fs::path file = folder / (hash::sha256_hex(path_text_lossy(canonical)) + ".lock");
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return fail(Error(errno_text(errno)).context("failed to open lock file " + path_text_lossy(file)));
    return fd;
  }
  const fs::path folder = canonical.parent_path();
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(Error(errno_text(errno)).context("failed to open folder " + path_text_lossy(folder)));
  return fd;
}

Result<DocumentLock> lock_canonical(const fs::path& canonical, const fs::path& shown) {
  const std::string context = "failed to lock " + path_text_lossy(shown);
  DocumentLock lock(TAVRIN_TRY_CTX(open_lock_file(canonical), context));
  while (::flock(lock.fd(), LOCK_EX) != 0) {
    if (errno != EINTR) return fail(Error(errno_text(errno)).context(context));
  }
  return lock;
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
  return lock_canonical(canonical, document);
}

Result<fs::path> lock_key_path(const fs::path& file) {
  const fs::path target = TAVRIN_TRY(document_write_target(file));
  std::error_code ec;
  fs::path absolute = fs::absolute(target, ec);
  if (!ec) absolute = fs::weakly_canonical(absolute, ec);
  if (ec) return fail(Error(ec.message()).context("failed to resolve " + path_text_lossy(file)));
  return absolute;
}

Result<DocumentLock> lock_possibly_new_document(const fs::path& file) {
  return lock_canonical(TAVRIN_TRY_CTX(lock_key_path(file), "failed to lock " + path_text_lossy(file)), file);
}

}  // namespace tavrin::document
