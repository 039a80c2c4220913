#include "tavrin-base/file_io.hpp"

#include "tavrin-base/utf8.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace tavrin {
namespace {

std::atomic<unsigned long> g_atomic_write_counter{0};

std::string errno_text(int err) { return std::system_category().message(err); }

Status write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno_text(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

}  // namespace

Result<std::string> read_file(const std::filesystem::path& path) { return read_file(path, ReadLimits{}); }

std::string too_large_text(std::uint64_t max_bytes) {
  return "larger than the limit of " + std::to_string(max_bytes) + " bytes";
}

Result<std::string> read_file(const std::filesystem::path& path, const ReadLimits& limits) {
  auto failed = [&](std::string reason) { return fail(Error(std::move(reason)).context("failed to read " + path.string())); };
  // Non-blocking, so that opening a FIFO with no writer returns at once and
  // the type check below can refuse it.
  const int flags = O_RDONLY | O_CLOEXEC | (limits.regular_file_only ? O_NONBLOCK : 0);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return failed(errno_text(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  std::string out;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return failed(errno_text(errno));
  if (limits.regular_file_only && !S_ISREG(info.st_mode)) return failed(std::string(kNotRegularFileText));
  if (S_ISREG(info.st_mode) && info.st_size > 0) {
    if (static_cast<std::uint64_t>(info.st_size) > limits.max_bytes) return failed(too_large_text(limits.max_bytes));
    out.reserve(static_cast<size_t>(info.st_size));
  }
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed(errno_text(errno));
    }
    if (n == 0) break;
    if (static_cast<std::uint64_t>(n) > limits.max_bytes - out.size()) return failed(too_large_text(limits.max_bytes));
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

Result<std::optional<std::string>> read_file_if_exists(const std::filesystem::path& path) {
  auto text = read_file(path);
  if (text) return std::optional<std::string>(std::move(*text));
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && !ec) return std::optional<std::string>();
  return fail(std::move(text).error());
}

std::string atomic_write_temp_name(const std::filesystem::path& target, unsigned long counter) {
  std::string name = target.filename().string();
  if (name.empty() || !is_valid_utf8(name)) name = "tavrin-state";
  return "." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter);
}

Status write_state_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                   std::filesystem::perms mode) {
  return write_file_atomically(target, bytes, AtomicWriteOptions{.create_mode = static_cast<mode_t>(mode)});
}

Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                             const AtomicWriteOptions& options) {
  std::filesystem::path parent = target.parent_path();
  if (parent.empty()) parent = ".";
  std::filesystem::path temp =
      parent / atomic_write_temp_name(target, g_atomic_write_counter.fetch_add(1));

  // O_NOFOLLOW: a link planted at the temporary name is never written through.
  // With a mode to give, the file starts private and gets its mode before
  // any byte is written, so it is never more open than the file it replaces.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                  options.mode ? mode_t{0600} : options.create_mode);
  if (fd < 0) return fail(Error(errno_text(errno)).context("failed to write temp file " + temp.string()));
  Status written;
  if (options.owner) {
    struct stat info {};
    const bool differs =
        ::fstat(fd, &info) != 0 || info.st_uid != options.owner->first || info.st_gid != options.owner->second;
    // Only a privileged process may give a file away; for anyone else the
    // change fails and the writer stays the owner, as documented.
    if (differs) {
      [[maybe_unused]] const int ignored = ::fchown(fd, options.owner->first, options.owner->second);
    }
  }
  if (options.mode && ::fchmod(fd, *options.mode) != 0) written = fail(errno_text(errno));
  if (written) written = write_all(fd, bytes);
  if (written && ::fsync(fd) != 0) written = fail(errno_text(errno));
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    return fail(std::move(written).error().context("failed to write temp file " + temp.string()));
  }

  if (::rename(temp.c_str(), target.c_str()) != 0) {
    std::string rename_error = errno_text(errno);
    if (::unlink(temp.c_str()) != 0) {
      std::fprintf(stderr, "[tavrin] warning: failed to clean up temp file %s after rename error: %s\n",
                   temp.c_str(), errno_text(errno).c_str());
    }
    return fail(Error(rename_error).context("failed to rename " + temp.string() + " -> " + target.string()));
  }
  if (options.sync_folder) {
    int folder = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return fail(Error(errno_text(errno)).context("failed to sync folder " + parent.string()));
    const bool synced = ::fsync(folder) == 0;
    const int err = errno;
    ::close(folder);
    if (!synced) return fail(Error(errno_text(err)).context("failed to sync folder " + parent.string()));
  }
  return {};
}

}  // namespace tavrin
