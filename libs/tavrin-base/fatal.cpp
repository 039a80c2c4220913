#include "tavrin-base/fatal.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace tavrin {
namespace {

void default_hook(const PanicInfo& info) {
  std::string line = format_panic_line(info);
  line += '\n';
  (void)!::write(STDERR_FILENO, line.data(), line.size());
}

std::atomic<PanicHook> g_hook{&default_hook};
thread_local std::optional<std::string> t_thread_name;

bool on_main_thread() { return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid(); }

[[noreturn]] void finish(const PanicInfo& info) {
  g_hook.load()(info);
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(kPanicExitStatus);
}

}  // namespace

void set_panic_hook(PanicHook hook) { g_hook.store(hook ? hook : &default_hook); }

void set_current_thread_name(std::string name) { t_thread_name = std::move(name); }

std::string current_thread_name() {
  if (t_thread_name) return *t_thread_name;
  return on_main_thread() ? "main" : "<unnamed>";
}

std::string format_panic_line(const PanicInfo& info) {
  std::string line = "[tavrin][panic] thread '";
  line += info.thread_name;
  line += "' panicked at ";
  line += info.location;
  line += ": ";
  line += info.message ? *info.message : std::string("<non-string panic payload>");
  return line;
}

void fatal_stop(std::string_view message, std::source_location where) {
  PanicInfo info;
  info.thread_name = current_thread_name();
  info.location = std::string(where.file_name()) + ":" + std::to_string(where.line()) + ":" +
                  std::to_string(where.column());
  info.message = std::string(message);
  finish(info);
}

void fatal_stop_without_message(std::string location) {
  PanicInfo info;
  info.thread_name = current_thread_name();
  info.location = std::move(location);
  finish(info);
}

}  // namespace tavrin
