#include "tavrin-upgrade-io/version_cache.hpp"

#include "tavrin-http-io/curl_library.hpp"

#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>

#include "tavrin-base/file_io.hpp"
#include "tavrin-base/utf8.hpp"
#include "tavrin-document-io/document_paths.hpp"

namespace fs = std::filesystem;

namespace tavrin::upgrade {
namespace {

// Neither the cache nor a release record is anywhere near this size; more
// means something else answered.
constexpr std::size_t kMaxCacheBytes = 64 * 1024;
constexpr std::size_t kMaxReleaseBodyBytes = 4 * 1024 * 1024;
constexpr long kQueryTimeoutMs = 5000;

std::optional<std::string> process_env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::optional<std::uint64_t> unsigned_member(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  if (it->is_number_unsigned()) return it->get<std::uint64_t>();
  std::int64_t value = it->get<std::int64_t>();
  if (value < 0) return std::nullopt;
  return static_cast<std::uint64_t>(value);
}

struct Body {
  std::string bytes;
  bool overflow = false;
};

size_t collect_body(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  size_t n = size * count;
  if (body->bytes.size() + n > kMaxReleaseBodyBytes) {
    body->overflow = true;
    return 0;  // aborts the transfer
  }
  body->bytes.append(data, n);
  return n;
}

}  // namespace

std::optional<fs::path> version_cache_path() { return version_cache_path(process_env); }

std::optional<fs::path> version_cache_path(const EnvLookup& env) {
  auto home = env("HOME");
  if (!home || home->empty() || !is_valid_utf8(*home) || !fs::path(*home).is_absolute()) return std::nullopt;
  return fs::path(*home) / ".cache" / "tavrin" / "version-cache.json";
}

VersionCache read_version_cache(const fs::path& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec || size > kMaxCacheBytes) return {};
  auto text = read_file(path);
  if (!text) return {};
  auto json = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return {};
  VersionCache cache;
  auto stamp = unsigned_member(json, "timestamp");
  auto version = json.find("version");
  if (stamp && version != json.end() && version->is_string()) {
    cache.timestamp = stamp;
    cache.version = version->get<std::string>();
  }
  cache.last_failure = unsigned_member(json, "last_failure");
  return cache;
}

std::string render_version_cache(const VersionCache& cache) {
  nlohmann::json json = nlohmann::json::object();  // std::map: keys come out sorted
  if (cache.last_failure) json["last_failure"] = *cache.last_failure;
  if (cache.timestamp && cache.version) {
    json["timestamp"] = *cache.timestamp;
    json["version"] = *cache.version;
  }
  return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

Status write_version_cache(const fs::path& path, const VersionCache& cache) {
  return document::write_state_file_atomically(path, render_version_cache(cache));
}

bool is_fresh_stamp(std::uint64_t stamp, std::uint64_t now) {
  return stamp <= now && now - stamp < kVersionCacheFreshSeconds;
}

CacheLookup consult_version_cache(const VersionCache& cache, std::uint64_t now) {
  if (cache.timestamp && cache.version && is_fresh_stamp(*cache.timestamp, now)) return {false, cache.version};
  // A recent failure means no query and, as after any failed query, no
  // answer: a stale version is never reported.
  if (cache.last_failure && is_fresh_stamp(*cache.last_failure, now)) return {false, std::nullopt};
  return {true, std::nullopt};
}

VersionCache record_release_query(VersionCache previous, const std::optional<std::string>& fetched, std::uint64_t now) {
  if (fetched) return VersionCache{now, *fetched, std::nullopt};
  previous.last_failure = now;
  return previous;
}

std::optional<VersionTriplet> parse_version_triplet(std::string_view text) {
  std::uint64_t parts[3] = {0, 0, 0};
  std::size_t index = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (index == 3) return std::nullopt;
    if (part.starts_with('+')) part.remove_prefix(1);
    if (part.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
      if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
      value = value * 10 + digit;
    }
    parts[index++] = value;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (index != 3) return std::nullopt;
  return VersionTriplet{parts[0], parts[1], parts[2]};
}

std::string release_url(const EnvLookup& env) {
  auto url = env("TAVRIN_RELEASE_URL");
  if (url && !url->empty()) return *url;
  return std::string(kDefaultReleaseUrl);
}

std::optional<std::string> fetch_latest_release_version() {
  return fetch_latest_release_version_from(release_url(process_env));
}

std::optional<std::string> fetch_latest_release_version_from(const std::string& url) {
  auto lib = http::curl_library();
  if (!lib) return std::nullopt;
  const http::CurlLibrary& c = **lib;
  CURL* curl = c.easy_init();
  if (!curl) return std::nullopt;
  Body body;
  c.easy_setopt(curl, CURLOPT_URL, url.c_str());
  c.easy_setopt(curl, CURLOPT_USERAGENT, "tavrin");
  c.easy_setopt(curl, CURLOPT_TIMEOUT_MS, kQueryTimeoutMs);
  c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  c.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  c.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  c.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  c.easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  c.easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_body);
  c.easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  CURLcode result = c.easy_perform(curl);
  long status = 0;
  c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  c.easy_cleanup(curl);
  if (result != CURLE_OK || body.overflow || status < 200 || status >= 300) return std::nullopt;

  auto json = nlohmann::json::parse(body.bytes, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  auto tag = json.find("tag_name");
  if (tag == json.end() || !tag->is_string()) return std::nullopt;
  std::string version = tag->get<std::string>();
  version.erase(0, version.find_first_not_of('v'));
  if (version.empty()) return std::nullopt;
  return version;
}

}  // namespace tavrin::upgrade
