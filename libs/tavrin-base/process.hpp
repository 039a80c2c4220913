#pragma once
// Child processes started from an argument vector (posix_spawn, never a
// shell), with captured output, optional standard input and a time-out.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tavrin-base/error.hpp"

namespace tavrin {

struct ProcessSpec {
  std::vector<std::string> argv;                            // argv[0] is looked up on PATH
  std::optional<std::filesystem::path> cwd;                 // none: inherit
  std::vector<std::pair<std::string, std::string>> env_set; // added or replaced
  std::vector<std::string> env_unset;
  std::optional<std::string> stdin_data;                    // none: /dev/null
  std::optional<std::chrono::milliseconds> timeout;         // none: wait forever
  size_t output_limit = 64 * 1024 * 1024;                   // per stream; excess is dropped
};

struct ProcessOutput {
  int exit_status = -1;        // exit code, or 128 + signal number
  bool signaled = false;
  bool timed_out = false;      // killed after the time-out
  std::string stdout_text;
  std::string stderr_text;
  bool success() const { return !timed_out && !signaled && exit_status == 0; }
};

// Runs the process to completion. Fails only when it cannot be started.
Result<ProcessOutput> run_process(const ProcessSpec& spec);

}  // namespace tavrin
