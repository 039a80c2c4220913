#include "app/update_check.hpp"

#include <chrono>
#include <cstdio>
#include <string>

#include "app/build_identity.hpp"
#include "tavrin-upgrade-io/version_cache.hpp"

namespace tavrin::app {
namespace {

constexpr uint64_t kCacheFreshSeconds = 86400;

}  // namespace

void check_for_update() {
  namespace up = tavrin::upgrade;
  auto now_seconds = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  bool clock_ok = now_seconds >= 0;
  auto path = up::version_cache_path();

  std::optional<std::string> latest;
  if (path && clock_ok) {
    if (auto cache = up::read_version_cache(*path)) {
      // A time stamp in the future is as good as unknown: treat it as stale.
      bool future = cache->timestamp > static_cast<uint64_t>(now_seconds);
      uint64_t age = future ? kCacheFreshSeconds : static_cast<uint64_t>(now_seconds) - cache->timestamp;
      if (age < kCacheFreshSeconds) {
        // A remembered failure holds no version: stay quiet until it expires.
        if (!cache->query_failed) latest = cache->version;
        else return;
      }
    }
  }

  if (!latest) {
    latest = up::fetch_latest_release_version();
    if (path && clock_ok) {
      up::VersionCache entry;
      entry.timestamp = static_cast<uint64_t>(now_seconds);
      if (latest) {
        entry.version = *latest;
      } else {
        // Remember the failure so an offline machine does not wait for the
        // time-out on every invocation.
        entry.version = std::string(kRunningVersion);
        entry.query_failed = true;
      }
      up::write_version_cache(*path, entry);
    }
    if (!latest) return;
  }

  auto newest = up::parse_version_triplet(*latest);
  auto running = up::parse_version_triplet(kRunningVersion);
  if (newest && running && *newest > *running) {
    std::string line = "Warning: tavrin v" + *latest + " is available (you have v" + std::string(kRunningVersion) +
                       "). Run `tavrin upgrade` to update.\n";
    std::fputs(line.c_str(), stderr);
  }
}

}  // namespace tavrin::app
