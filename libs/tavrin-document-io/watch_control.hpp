#pragma once
// Shared pieces of the watch daemon's control: is a daemon running, is a
// process alive, which documents to watch, the daemon's last-known contents,
// the error for commands run outside a project, and the keep-alive loop.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"

namespace tavrin::document {

// Reads `<folder>/.tavrin/watch.pid` (the watch command's reader).
using WatchPidReader = std::function<std::optional<std::uint32_t>(const std::filesystem::path& folder)>;

// Whether the daemon recorded in the current directory's `.tavrin/watch.pid`
// runs: its /proc command line holds both "tavrin" and "watch". Every
// failure answers false (so always false without /proc).
bool watch_daemon_running(const WatchPidReader& read_watch_pid);

// Whether /proc/<pid> can be read. Zombies count as alive.
bool is_process_alive(std::uint32_t pid);

struct WatchTarget {
  std::filesystem::path path;
  std::string pane;
  bool stream = false;
  bool watch = false;
  std::string target;
  std::uint64_t interval = 50;

  friend bool operator==(const WatchTarget&, const WatchTarget&) = default;
};

// The frontmatter values a watch target is made of.
struct WatchFrontmatter {
  std::optional<std::string> write_mode;  // `tavrin_write`: "merge" or "crdt"
  std::optional<std::string> stream_target;      // `tavrin_stream.target`
  std::optional<std::uint64_t> stream_interval;  // `tavrin_stream.interval`
};

// Reads the watch values from a document's text; an error when the
// frontmatter does not parse.
using WatchFrontmatterOf = std::function<Result<WatchFrontmatter>(std::string_view document_text)>;

// One session-registry binding: the document file and its pane.
struct WatchRegistryEntry {
  std::string file;
  std::string pane;
};

// The target of one binding whose file exists: the frontmatter decides
// streaming (`tavrin_write` crdt or unset), with "console" and 50 as the
// defaults; an unreadable document or frontmatter gives a non-streaming
// target. None when the file's metadata cannot be read.
std::optional<WatchTarget> watch_target_for(const WatchRegistryEntry& entry, const WatchFrontmatterOf& frontmatter_of);

// The targets of all bindings, in the order given (the registry's order).
std::vector<WatchTarget> collect_watch_targets(const std::vector<WatchRegistryEntry>& entries,
                                               const WatchFrontmatterOf& frontmatter_of);

// Reads the document and stores its text under the path as passed; on a read
// failure the map is left unchanged and the plain system error returned.
Status remember_document_content(const std::filesystem::path& document,
                                 std::map<std::filesystem::path, std::string>& contents);

// "could not find .tavrin/ directory — not in an tavrin project".
Error not_in_project_error();

// Sleeps an hour at a time, forever.
[[noreturn]] void sleep_forever();

}  // namespace tavrin::document
