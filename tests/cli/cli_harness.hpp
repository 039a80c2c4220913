#pragma once
// Runs the built tavrin executable in a throw-away folder with a private
// HOME, no per-user configuration and no harness variables, so nothing
// depends on the machine or the network.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tavrin-base/file_io.hpp"
#include "tavrin-base/process.hpp"

namespace tavrin::cli_test {

namespace fs = std::filesystem;

struct Run {
  int status = -1;
  std::string out;
  std::string err;
};

class Sandbox {
 public:
  Sandbox() {
    char tmpl[] = "/tmp/tavrin-cli-XXXXXX";
    root_ = ::mkdtemp(tmpl);
    home_ = root_ / "home";
    work_ = root_ / "work";
    fs::create_directories(home_);
    fs::create_directories(work_);
    write_version_cache("0.35.144", now_seconds());
  }
  ~Sandbox() { fs::remove_all(root_); }

  const fs::path& home() const { return home_; }
  const fs::path& work() const { return work_; }

  static long long now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  }

  fs::path version_cache() const { return home_ / ".cache" / "tavrin" / "version-cache.json"; }

  void write_version_cache(const std::string& version, long long timestamp) const {
    fs::create_directories(version_cache().parent_path());
    std::ofstream(version_cache()) << "{\n  \"timestamp\": " << timestamp << ",\n  \"version\": \"" << version
                                   << "\"\n}";
  }

  void write(const fs::path& relative, const std::string& text) const {
    fs::path path = work_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  std::string read(const fs::path& relative) const { return read_file(work_ / relative).value_or("<missing>"); }

  Run run(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {},
          std::optional<fs::path> cwd = std::nullopt) const {
    ProcessSpec spec;
    spec.argv = {TAVRIN_BIN};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.cwd = cwd ? *cwd : work_;
    spec.env_set = {{"HOME", home_.string()},
                    {"XDG_CONFIG_HOME", (home_ / ".config").string()},
                    {"TAVRIN_RELEASE_URL", "http://127.0.0.1:9/unreachable"}};
    for (auto& e : env) spec.env_set.push_back(e);
    spec.env_unset = {"CLAUDE_CODE_SESSION", "CLAUDE_CODE", "CLAUDECODE", "CODEX_SESSION", "CODEX_THREAD_ID",
                      "CODEX_CLI", "CODEX", "OPENCODE_CLIENT", "OPENCODE", "TAVRIN_LOG"};
    for (auto& e : env)
      std::erase(spec.env_unset, e.first);
    spec.timeout = std::chrono::seconds(60);
    auto out = run_process(spec);
    Run r;
    if (!out) return r;
    r.status = out->exit_status;
    r.out = out->stdout_text;
    r.err = out->stderr_text;
    return r;
  }

 private:
  fs::path root_, home_, work_;
};

}  // namespace tavrin::cli_test
