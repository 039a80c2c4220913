#include "tavrin-document-io/watch_control.hpp"

#include <chrono>
#include <system_error>
#include <thread>

#include <sys/stat.h>

#include "tavrin-base/file_io.hpp"
#include "tavrin-base/utf8.hpp"

namespace fs = std::filesystem;

namespace tavrin::document {

bool watch_daemon_running(const WatchPidReader& read_watch_pid) {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) return false;
  auto pid = read_watch_pid(cwd);
  if (!pid) return false;
  auto cmdline = read_file(fs::path("/proc") / std::to_string(*pid) / "cmdline");
  if (!cmdline) return false;
  std::string text = *cmdline;
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text.find("tavrin") != std::string::npos && text.find("watch") != std::string::npos;
}

bool is_process_alive(std::uint32_t pid) {
  struct stat info;
  return ::stat(("/proc/" + std::to_string(pid)).c_str(), &info) == 0;
}

namespace {

// The file as UTF-8 text; the error is the plain reason, without context.
Result<std::string> read_text(const fs::path& path) {
  auto bytes = read_file(path);
  if (!bytes) {
    const auto& causes = bytes.error().causes();
    return fail(causes.empty() ? bytes.error().message() : causes.back());
  }
  if (!is_valid_utf8(*bytes)) return fail("stream did not contain valid UTF-8");
  return bytes;
}

}  // namespace

std::optional<WatchTarget> watch_target_for(const WatchRegistryEntry& entry, const WatchFrontmatterOf& frontmatter_of) {
  std::error_code ec;
  auto status = fs::status(entry.file, ec);
  if (ec || !fs::exists(status)) return std::nullopt;
  WatchTarget target;
  fs::path canonical = fs::canonical(entry.file, ec);
  target.path = ec ? fs::path(entry.file) : canonical;
  target.pane = entry.pane;
  auto text = read_text(target.path);
  if (!text) return target;
  auto frontmatter = frontmatter_of(*text);
  if (!frontmatter) return target;
  target.stream = !frontmatter->write_mode || *frontmatter->write_mode == "crdt";
  target.watch = target.stream;
  if (target.stream) {
    target.target = frontmatter->stream_target.value_or("console");
    target.interval = frontmatter->stream_interval.value_or(50);
  }
  return target;
}

std::vector<WatchTarget> collect_watch_targets(const std::vector<WatchRegistryEntry>& entries,
                                               const WatchFrontmatterOf& frontmatter_of) {
  std::vector<WatchTarget> targets;
  for (const auto& entry : entries)
    if (auto target = watch_target_for(entry, frontmatter_of)) targets.push_back(std::move(*target));
  return targets;
}

Status remember_document_content(const fs::path& document, std::map<fs::path, std::string>& contents) {
  auto text = read_text(document);
  if (!text) return std::unexpected(std::move(text).error());
  contents[document] = std::move(*text);
  return {};
}

Error not_in_project_error() { return Error("could not find .tavrin/ directory \xe2\x80\x94 not in an tavrin project"); }

void sleep_forever() {
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(3600));
}

}  // namespace tavrin::document
