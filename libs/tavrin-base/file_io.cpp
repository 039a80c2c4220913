#include "tavrin-base/file_io.hpp"

#include "tavrin-base/utf8.hpp"

#include <fcntl.h>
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

Result<std::string> read_file(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(Error(errno_text(errno)).context("failed to read " + path.string()));
  std::string out;
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return fail(Error(errno_text(err)).context("failed to read " + path.string()));
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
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
  std::filesystem::path parent = target.parent_path();
  if (parent.empty()) parent = ".";
  std::filesystem::path temp =
      parent / atomic_write_temp_name(target, g_atomic_write_counter.fetch_add(1));

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                  static_cast<mode_t>(mode));
  if (fd < 0) return fail(Error(errno_text(errno)).context("failed to write temp file " + temp.string()));
  auto written = write_all(fd, bytes);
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
  return {};
}

}  // namespace tavrin
