#include "tavrin-upgrade-io/version_cache.hpp"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace tavrin::upgrade {
namespace {

EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(VersionCachePath, OnlyUnderAnAbsoluteHome) {
  EXPECT_EQ(version_cache_path(env_of({{"HOME", "/home/u"}})), fs::path("/home/u/.cache/tavrin/version-cache.json"));
  for (const char* home : {"", "relative/home"}) EXPECT_EQ(version_cache_path(env_of({{"HOME", home}})), std::nullopt);
  EXPECT_EQ(version_cache_path(env_of({})), std::nullopt);
}

TEST(ParseVersionTriplet, ExactlyThreeUnsignedNumbers) {
  struct Case {
    const char* text;
    std::optional<VersionTriplet> triplet;
  };
  const Case cases[] = {
      {"0.36.0", VersionTriplet{0, 36, 0}},
      {"+1.+2.+3", VersionTriplet{1, 2, 3}},
      {"18446744073709551615.0.0", VersionTriplet{18446744073709551615ull, 0, 0}},
      {"18446744073709551616.0.0", std::nullopt},
      {"v0.36.0", std::nullopt},
      {"0.36", std::nullopt},
      {"0.36.0.1", std::nullopt},
      {"0.36.0-rc.1", std::nullopt},
      {"0..1", std::nullopt},
      {"-1.0.0", std::nullopt},
      {" 1.0.0", std::nullopt},
      {"++1.0.0", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_version_triplet(c.text), c.triplet) << c.text;
  EXPECT_GT(*parse_version_triplet("0.36.0"), *parse_version_triplet("0.35.144"));
  EXPECT_LT(*parse_version_triplet("0.35.9"), *parse_version_triplet("0.35.144"));
}

class VersionCacheFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrin-vcache-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = dir_ / ".cache/tavrin/version-cache.json";
  }
  void TearDown() override { fs::remove_all(dir_); }
  void put(std::string_view text) {
    fs::create_directories(path_.parent_path());
    std::ofstream(path_) << text;
  }
  std::string contents() {
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
  fs::path path_;
};

TEST_F(VersionCacheFileTest, WritesSortedPrettyJsonAndReadsItBack) {
  VersionCache cache{1700000000, "0.36.0", std::nullopt};
  ASSERT_TRUE(write_version_cache(path_, cache));  // creates the folders
  EXPECT_EQ(contents(), "{\n  \"timestamp\": 1700000000,\n  \"version\": \"0.36.0\"\n}");
  EXPECT_EQ(read_version_cache(path_), cache);

  cache.last_failure = 1700000500;
  ASSERT_TRUE(write_version_cache(path_, cache));
  EXPECT_EQ(contents(), "{\n  \"last_failure\": 1700000500,\n  \"timestamp\": 1700000000,\n  \"version\": \"0.36.0\"\n}");
  EXPECT_EQ(read_version_cache(path_), cache);
  // Nothing but the cache file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(path_.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(VersionCacheFileTest, MalformedAnswersCountAsMissing) {
  EXPECT_EQ(read_version_cache(path_), VersionCache{});
  struct Case {
    const char* text;
    VersionCache expected;
  };
  const Case cases[] = {
      {R"({"timestamp": "1", "version": "0.36.0"})", {}},
      {R"({"timestamp": -1, "version": "0.36.0"})", {}},
      {R"({"timestamp": 1.5, "version": "0.36.0"})", {}},
      {R"({"timestamp": 1, "version": 36})", {}},
      {R"({"timestamp": 1, "version": "0.36.0)", {}},  // cut short by a concurrent writer
      {R"([1, "0.36.0"])", {}},
      {R"({"timestamp": 1, "version": "x", "extra": true})", {1, "x", std::nullopt}},
      {R"({"last_failure": 7})", {std::nullopt, std::nullopt, 7}},
      {R"({"last_failure": "7", "timestamp": 1, "version": "x"})", {1, "x", std::nullopt}},
  };
  for (const auto& c : cases) {
    put(c.text);
    EXPECT_EQ(read_version_cache(path_), c.expected) << c.text;
  }
}

TEST(ConsultVersionCache, FreshAnswersAndRecentFailuresSpareTheQuery) {
  const std::uint64_t now = 1'000'000;
  // Plain literals only: a table of std::optional<std::string> members makes
  // g++ 12 at -O2 warn about its own clean-up code.
  struct Case {
    std::optional<std::uint64_t> timestamp;
    const char* version;  // null: none
    std::optional<std::uint64_t> last_failure;
    bool query;
    const char* answer;  // null: none
  };
  const Case cases[] = {
      {std::nullopt, nullptr, std::nullopt, true, nullptr},
      {now - 86399, "0.36.0", std::nullopt, false, "0.36.0"},
      {now - 86400, "0.36.0", std::nullopt, true, nullptr},      // a full day old is stale
      {now + 10, "0.36.0", std::nullopt, true, nullptr},         // the future is not trusted
      {now - 90000, "0.36.0", now - 60, false, nullptr},         // offline: quiet, no query
      {std::nullopt, nullptr, now - 60, false, nullptr},
      {std::nullopt, nullptr, now - 86400, true, nullptr},
      {std::nullopt, nullptr, now + 60, true, nullptr},
  };
  auto text_or_none = [](const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; };
  for (const auto& c : cases) {
    auto lookup = consult_version_cache({c.timestamp, text_or_none(c.version), c.last_failure}, now);
    EXPECT_EQ(lookup.query, c.query);
    EXPECT_EQ(lookup.version, text_or_none(c.answer));
  }
}

TEST(RecordReleaseQuery, SuccessReplacesAndFailureIsRemembered) {
  VersionCache old{10, "0.35.0", 5};
  EXPECT_EQ(record_release_query(old, "0.36.0", 100), (VersionCache{100, "0.36.0", std::nullopt}));
  EXPECT_EQ(record_release_query(old, std::nullopt, 100), (VersionCache{10, "0.35.0", 100}));
  EXPECT_EQ(record_release_query({}, std::nullopt, 100), (VersionCache{std::nullopt, std::nullopt, 100}));
}

TEST(ReleaseUrl, EnvironmentOverridesTheDefault) {
  EXPECT_EQ(release_url(env_of({})), kDefaultReleaseUrl);
  EXPECT_EQ(release_url(env_of({{"TAVRIN_RELEASE_URL", ""}})), kDefaultReleaseUrl);
  EXPECT_EQ(release_url(env_of({{"TAVRIN_RELEASE_URL", "http://127.0.0.1:1/x"}})), "http://127.0.0.1:1/x");
}

// A loopback stand-in for the release endpoint: one thread accepting
// connections and answering each GET from a table of paths.
class ReleaseStub : public ::testing::Test {
 protected:
  void SetUp() override {
    routes_ = {
        {"/ok", {200, R"({"tag_name": "v0.36.0", "name": "x"})"}},
        {"/vv", {200, R"({"tag_name": "vv1.0.0"})"}},
        {"/bare", {200, R"({"tag_name": "0.35.145"})"}},
        {"/only-v", {200, R"({"tag_name": "v"})"}},
        {"/number", {200, R"({"tag_name": 5})"}},
        {"/array", {200, R"(["v1.0.0"])"}},
        {"/garbage", {200, "<html>rate limited</html>"}},
        {"/missing", {404, R"({"tag_name": "v9.9.9"})"}},
    };
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener_, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener_, 16), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  void TearDown() override { stop(); }

  void stop() {
    if (listener_ < 0) return;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
    listener_ = -1;
  }

  void serve() {
    while (true) {
      int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      std::string path = request.substr(4, request.find(' ', 4) - 4);
      auto route = routes_.find(path);
      int status = route == routes_.end() ? 404 : route->second.first;
      std::string body = route == routes_.end() ? "" : route->second.second;
      // The endpoint refuses clients that do not name themselves.
      if (request.find("\r\nUser-Agent: tavrin\r\n") == std::string::npos) status = 403;
      std::string response = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\n" +
                             "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
      ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
      ::close(client);
    }
  }

  std::string url(const char* path) { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  std::map<std::string, std::pair<int, std::string>> routes_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(ReleaseStub, TagWithoutLeadingVsOrNothing) {
  struct Case {
    const char* path;
    std::optional<std::string> version;
  };
  const Case cases[] = {
      {"/ok", "0.36.0"},      {"/vv", "1.0.0"},          {"/bare", "0.35.145"},       {"/only-v", std::nullopt},
      {"/number", std::nullopt}, {"/array", std::nullopt}, {"/garbage", std::nullopt}, {"/missing", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(fetch_latest_release_version_from(url(c.path)), c.version) << c.path;
}

TEST_F(ReleaseStub, UnreachableOrForeignEndpointsGiveNothing) {
  std::string gone = url("/ok");
  stop();  // nothing listens on the port any more
  EXPECT_EQ(fetch_latest_release_version_from(gone), std::nullopt);
  EXPECT_EQ(fetch_latest_release_version_from("file:///etc/passwd"), std::nullopt);
}

}  // namespace
}  // namespace tavrin::upgrade
