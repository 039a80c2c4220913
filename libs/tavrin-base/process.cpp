#include "tavrin-base/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <system_error>

extern char** environ;

namespace tavrin {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
  int read_end = -1;
  int write_end = -1;
};

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

Result<Pipe> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(std::system_category().message(errno));
  return Pipe{fds[0], fds[1]};
}

std::vector<std::string> build_environment(const ProcessSpec& spec) {
  std::map<std::string, std::string> vars;
  std::vector<std::string> order;
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    auto eq = entry.find('=');
    if (eq == std::string::npos) continue;
    std::string name = entry.substr(0, eq);
    if (!vars.contains(name)) order.push_back(name);
    vars[name] = entry.substr(eq + 1);
  }
  for (const auto& name : spec.env_unset) vars.erase(name);
  for (const auto& [name, value] : spec.env_set) {
    if (!vars.contains(name)) order.push_back(name);
    vars[name] = value;
  }
  std::vector<std::string> out;
  for (const auto& name : order) {
    auto it = vars.find(name);
    if (it != vars.end()) out.push_back(name + "=" + it->second);
  }
  return out;
}

}  // namespace

Result<ProcessOutput> run_process(const ProcessSpec& spec) {
  if (spec.argv.empty()) return fail("cannot start a process without a program name");
  const std::string& program = spec.argv.front();

  auto out_pipe = make_pipe();
  auto err_pipe = make_pipe();
  auto in_pipe = make_pipe();
  if (!out_pipe || !err_pipe || !in_pipe) return fail("failed to create pipes for " + program);
  Pipe out = *out_pipe, err = *err_pipe, in = *in_pipe;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (spec.stdin_data) {
    posix_spawn_file_actions_adddup2(&actions, in.read_end, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, out.write_end, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.write_end, STDERR_FILENO);
  if (spec.cwd) posix_spawn_file_actions_addchdir_np(&actions, spec.cwd->c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Own process group, so a time-out can stop the child and its children.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t empty_mask, default_signals;
  sigemptyset(&empty_mask);
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &empty_mask);
  posix_spawnattr_setsigdefault(&attr, &default_signals);

  std::vector<char*> argv;
  for (const auto& a : spec.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_strings = build_environment(spec);
  std::vector<char*> envp;
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close_fd(out.write_end);
  close_fd(err.write_end);
  close_fd(in.read_end);
  if (rc != 0) {
    close_fd(out.read_end);
    close_fd(err.read_end);
    close_fd(in.write_end);
    return fail(Error(std::system_category().message(rc)).context("failed to start " + program));
  }

  ProcessOutput result;
  std::string_view pending_input = spec.stdin_data ? std::string_view(*spec.stdin_data) : std::string_view();
  if (!spec.stdin_data || pending_input.empty()) close_fd(in.write_end);
  if (in.write_end >= 0) ::fcntl(in.write_end, F_SETFL, O_NONBLOCK);

  // SIGPIPE on a child that stops reading early must not kill us.
  struct sigaction ignore_pipe{}, previous_pipe{};
  ignore_pipe.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore_pipe, &previous_pipe);

  auto deadline = spec.timeout ? std::optional(Clock::now() + *spec.timeout) : std::nullopt;
  char buf[65536];
  while (out.read_end >= 0 || err.read_end >= 0 || in.write_end >= 0) {
    pollfd fds[3];
    int n = 0;
    int out_i = -1, err_i = -1, in_i = -1;
    if (out.read_end >= 0) { out_i = n; fds[n++] = {out.read_end, POLLIN, 0}; }
    if (err.read_end >= 0) { err_i = n; fds[n++] = {err.read_end, POLLIN, 0}; }
    if (in.write_end >= 0) { in_i = n; fds[n++] = {in.write_end, POLLOUT, 0}; }
    int wait_ms = -1;
    if (deadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      if (left <= 0) {
        result.timed_out = true;
        break;
      }
      wait_ms = static_cast<int>(std::min<long long>(left, 1 << 30));
    }
    int ready = ::poll(fds, static_cast<nfds_t>(n), wait_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    auto drain = [&](int index, int& fd, std::string& sink) {
      if (index < 0 || !(fds[index].revents & (POLLIN | POLLHUP | POLLERR))) return;
      ssize_t got = ::read(fd, buf, sizeof buf);
      if (got > 0) {
        size_t room = spec.output_limit > sink.size() ? spec.output_limit - sink.size() : 0;
        sink.append(buf, std::min(room, static_cast<size_t>(got)));
      } else if (got == 0 || errno != EINTR) {
        close_fd(fd);
      }
    };
    drain(out_i, out.read_end, result.stdout_text);
    drain(err_i, err.read_end, result.stderr_text);
    if (in_i >= 0 && (fds[in_i].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = ::write(in.write_end, pending_input.data(), pending_input.size());
      if (put > 0) pending_input.remove_prefix(static_cast<size_t>(put));
      if ((put < 0 && errno != EAGAIN && errno != EINTR) || pending_input.empty()) close_fd(in.write_end);
    }
  }
  ::sigaction(SIGPIPE, &previous_pipe, nullptr);

  if (result.timed_out) ::kill(-pid, SIGKILL);
  close_fd(out.read_end);
  close_fd(err.read_end);
  close_fd(in.write_end);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signaled = true;
    result.exit_status = 128 + WTERMSIG(status);
  }
  return result;
}

}  // namespace tavrin
