#include "app/panic_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>
#include <system_error>

#include "app/project_walk.hpp"
#include "tavrin-base/fatal.hpp"

namespace tavrin::app {
namespace {

void write_fully(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void write_panic_log(const PanicInfo& info) {
  std::string line = format_panic_line(info);
  if (auto project = find_folder_upward_from_cwd(".tavrin")) {
    std::filesystem::path logs = *project / ".tavrin" / "logs";
    std::error_code ec;
    std::filesystem::create_directories(logs, ec);
    int fd = ::open((logs / "panic.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
      write_fully(fd, line);
      write_fully(fd, "\n");
      ::close(fd);
    }
  }
  write_fully(STDERR_FILENO, line + "\n");
}

// An exception that nothing caught is a programming error like any other.
[[noreturn]] void on_terminate() {
  std::string message;
  bool has_text = false;
  if (auto current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      message = e.what();
      has_text = true;
    } catch (const std::string& s) {
      message = s;
      has_text = true;
    } catch (const char* s) {
      message = s;
      has_text = true;
    } catch (...) {
    }
  }
  if (has_text) fatal_stop(message);
  fatal_stop_without_message("<runtime>:0:0");
}

}  // namespace

void install_panic_log() {
  set_panic_hook(&write_panic_log);
  std::set_terminate(&on_terminate);
}

}  // namespace tavrin::app
