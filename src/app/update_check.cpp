#include "app/update_check.hpp"

#include <chrono>
#include <cstdio>
#include <string>

#include "app/build_identity.hpp"
#include "tavrin-upgrade-io/version_cache.hpp"

namespace tavrin::app {

void check_for_update() {
  namespace up = tavrin::upgrade;
  auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                 .count();
  const bool clock_ok = now >= 0;
  const auto path = up::version_cache_path();

  std::optional<std::string> latest;
  bool query = true;
  up::VersionCache cache;
  if (path && clock_ok) {
    cache = up::read_version_cache(*path);
    auto lookup = up::consult_version_cache(cache, static_cast<uint64_t>(now));
    query = lookup.query;
    latest = lookup.version;
  }

  if (query) {
    latest = up::fetch_latest_release_version();
    // A failed query is remembered too, so an offline machine waits for the
    // time-out at most once a day. Write errors are ignored.
    if (path && clock_ok) (void)up::write_version_cache(*path, up::record_release_query(cache, latest, static_cast<uint64_t>(now)));
  }
  if (!latest) return;

  auto newest = up::parse_version_triplet(*latest);
  auto running = up::parse_version_triplet(kRunningVersion);
  if (newest && running && *newest > *running) {
    std::string line = "Warning: tavrin v" + *latest + " is available (you have v" + std::string(kRunningVersion) +
                       "). Run `tavrin upgrade` to update.\n";
    std::fputs(line.c_str(), stderr);
  }
}

}  // namespace tavrin::app
