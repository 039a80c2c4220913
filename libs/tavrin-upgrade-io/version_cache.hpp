#pragma once
// The per-user version cache (`~/.cache/tavrin/version-cache.json`) and the
// query for the latest published release. The start-up update check keeps
// the answer of the query for a day so that at most one invocation a day
// waits for the network.
//
// File form (pretty JSON, two-space indent, keys in alphabetical order):
//   {
//     "last_failure": 1765990000,   (optional, see below)
//     "timestamp": 1765900000,
//     "version": "0.36.0"
//   }
// `timestamp` and `version` are the last successful answer. `last_failure`
// is the time of the newest failed query: while it is fresh no new query is
// made, so an offline machine does not wait for the time-out on every
// invocation. Readers that do not know `last_failure` skip it; a file that
// holds only `last_failure` reads, for them, as no cache at all.

#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"

namespace tavrin::upgrade {

// Reads one environment variable; none when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// How long an answer, or a failure, is trusted.
inline constexpr std::uint64_t kVersionCacheFreshSeconds = 86400;

// `$HOME/.cache/tavrin/version-cache.json`; none when HOME is unset, empty,
// relative or not valid UTF-8. Reads and creates nothing.
std::optional<std::filesystem::path> version_cache_path();
std::optional<std::filesystem::path> version_cache_path(const EnvLookup& env);

struct VersionCache {
  std::optional<std::uint64_t> timestamp;  // with `version`: both or neither
  std::optional<std::string> version;
  std::optional<std::uint64_t> last_failure;
  bool operator==(const VersionCache&) const = default;
};

// The cache's content; an empty VersionCache when the file is missing,
// unreadable, too large or not a JSON object. An answer counts only when
// `timestamp` is a non-negative integer and `version` a text; a malformed
// `last_failure` is ignored.
VersionCache read_version_cache(const std::filesystem::path& path);

// Replaces the cache file atomically, creating its folder first.
Status write_version_cache(const std::filesystem::path& path, const VersionCache& cache);

// The file text write_version_cache writes.
std::string render_version_cache(const VersionCache& cache);

// True when `stamp` lies less than a day before `now`. A stamp in the
// future is not trusted: a clock that was wrong once must not silence the
// check for ever.
bool is_fresh_stamp(std::uint64_t stamp, std::uint64_t now);

// What the cache says at `now`: whether to query, and the latest version to
// compare with when not querying (a fresh answer, or after a recent failed
// query, nothing: a failed query never reports a stale version).
struct CacheLookup {
  bool query = true;
  std::optional<std::string> version;
};
CacheLookup consult_version_cache(const VersionCache& cache, std::uint64_t now);

// The cache to write after a query at `now`: a successful answer replaces
// everything; a failure keeps the last answer and records the failure time.
VersionCache record_release_query(VersionCache previous, const std::optional<std::string>& fetched, std::uint64_t now);

struct VersionTriplet {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  auto operator<=>(const VersionTriplet&) const = default;
};

// Exactly three dot-separated unsigned 64-bit decimal numbers (each may
// carry one leading "+"): 0.36.0 parses; v0.36.0, 0.36, 0.36.0.1 and
// 0.36.0-rc.1 do not.
std::optional<VersionTriplet> parse_version_triplet(std::string_view text);

// The release endpoint: TAVRIN_RELEASE_URL when set and not empty, else the
// project's latest-release address on the code host.
inline constexpr std::string_view kDefaultReleaseUrl = "https://api.github.com/repos/tavrin/tavrin/releases/latest";
std::string release_url(const EnvLookup& env);

// The latest release's version (its `tag_name` without leading "v"), or none
// on any failure: transport error, time-out (5 s), error status, a body that
// is not a JSON object with a text `tag_name`, or nothing left after the
// strip. The HTTP client is initialised only when a query is made.
std::optional<std::string> fetch_latest_release_version();
std::optional<std::string> fetch_latest_release_version_from(const std::string& url);

}  // namespace tavrin::upgrade
