#include "tavrin-markdown-lossless-io/git_merge.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#include "tavrin-base/process.hpp"
#include "tavrin-base/utf8.hpp"
#include "tavrin-markdown-lossless/append_conflicts.hpp"

namespace tavrin::markdown_lossless {

namespace {

std::string os_error(int err) { return std::system_category().message(err); }

// Removes the merge folder and its files when the call ends, on every path.
class TempFolder {
 public:
  explicit TempFolder(std::filesystem::path path) : path_(std::move(path)) {}
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

Result<std::filesystem::path> create_temp_folder(const GitMergeOptions& options) {
  std::error_code ec;
  std::filesystem::path root = options.temp_root ? *options.temp_root : std::filesystem::temp_directory_path(ec);
  if (ec) return fail(Error("failed to create temp dir for merge").caused_by(ec.message()));
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<int> pick(0, sizeof(kChars) - 2);
  int last_error = 0;
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = ".tmp";
    for (int i = 0; i < 6; ++i) name.push_back(kChars[pick(device)]);
    auto path = root / name;
    if (::mkdir(path.c_str(), 0700) == 0) return path;
    last_error = errno;
    if (last_error != EEXIST) break;
  }
  return fail(Error("failed to create temp dir for merge").caused_by(os_error(last_error)));
}

Status write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail(os_error(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return fail(os_error(err));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return fail(os_error(errno));
  return {};
}

void report(const GitMergeOptions& options, std::string_view line) {
  if (options.notice) {
    options.notice(line);
  } else {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
}

}  // namespace

Result<std::string> three_way_merge_with_git(std::string_view base, std::string_view ours,
                                             std::string_view theirs, const GitMergeOptions& options) {
  auto created = create_temp_folder(options);
  if (!created) return std::unexpected(created.error());
  TempFolder folder(*created);

  const auto base_path = folder.path() / "base";
  const auto ours_path = folder.path() / "ours";
  const auto theirs_path = folder.path() / "theirs";
  TAVRIN_TRY(write_new_file(base_path, base));
  TAVRIN_TRY(write_new_file(ours_path, ours));
  TAVRIN_TRY(write_new_file(theirs_path, theirs));

  ProcessSpec spec;
  spec.argv = {options.git_program, "merge-file", "-p", "--diff3", "-L", "agent-response", "-L", "original",
               "-L", "your-edits", ours_path.string(), base_path.string(), theirs_path.string()};
  spec.cwd = folder.path();
  // The merge holds at most every input line plus one set of markers (under
  // 70 bytes) per hunk, and a hunk needs at least one input byte. Output
  // beyond this bound would be cut off, so reaching it is an error.
  spec.output_limit = 71 * (base.size() + ours.size() + theirs.size()) + (1 << 20);
  auto run = run_process(spec);
  if (!run) return std::unexpected(run.error());
  if (run->stdout_text.size() >= spec.output_limit)
    return fail(fmt::format("git merge-file failed: output exceeds {} bytes", spec.output_limit));

  if (auto bad = first_invalid_utf8(run->stdout_text))
    return fail(fmt::format("merge produced invalid UTF-8: invalid utf-8 sequence at byte {}", *bad));

  int status = run->exit_status;
  if (status == 0 && !run->signaled && !run->timed_out) {
    report(options, "[write] Merge successful - user edits preserved.");
    return std::move(run->stdout_text);
  }
  if (status >= 1 && status <= 127 && !run->signaled && !run->timed_out) {
    auto resolved = resolve_append_conflicts(run->stdout_text);
    report(options, resolved.conflicts_remain
                        ? "[write] WARNING: True merge conflicts remain. Please resolve conflict markers manually."
                        : "[write] Merge conflicts auto-resolved (append-friendly).");
    return std::move(resolved.text);
  }
  return fail("git merge-file failed: " + utf8_lossy(run->stderr_text));
}

}  // namespace tavrin::markdown_lossless
