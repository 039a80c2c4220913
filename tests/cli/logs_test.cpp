// The debug log and the update check, end to end and offline.

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "cli_harness.hpp"
#include "tavrin-base/file_io.hpp"

namespace tavrin::cli_test {
namespace {

TEST(DebugLog, WritesTheDaysFileInTheNearestLogsFolder) {
  Sandbox box;
  fs::create_directories(box.work() / ".tavrin" / "logs");
  fs::create_directories(box.work() / "deep" / "er");
  auto r = box.run({"--version"}, {{"TAVRIN_LOG", "tavrin=debug,foo==bar"}}, box.work() / "deep" / "er");
  EXPECT_EQ(r.status, 0);
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(box.work() / ".tavrin" / "logs")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].filename().string().starts_with("debug.log.20"));
  std::string text = read_file(files[0]).value();
  EXPECT_NE(text.find("DEBUG tavrin: tavrin tracing initialized (filter: tavrin=debug,foo==bar)"), std::string::npos)
      << text;
}

TEST(DebugLog, WithoutALogsFolderItSaysSoAndCreatesNothing) {
  Sandbox box;
  fs::create_directories(box.work() / ".tavrin");
  auto r = box.run({"--version"}, {{"TAVRIN_LOG", "debug"}});
  EXPECT_EQ(r.err, "[tracing] TAVRIN_LOG set but no .tavrin/logs/ found \xE2\x80\x94 logging disabled\n");
  EXPECT_FALSE(fs::exists(box.work() / ".tavrin" / "logs"));
}

// A loopback stand-in for the release endpoint.
class ReleaseStub {
 public:
  explicit ReleaseStub(std::string tag) {
    server_.Get("/latest", [tag, this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.set_content("{\"tag_name\": \"" + tag + "\", \"name\": \"release\"}", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ReleaseStub() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/latest"; }
  int hits() const { return hits_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::atomic<int> hits_{0};
  std::thread thread_;
};

const std::string kWarning =
    "Warning: tavrin v0.36.0 is available (you have v0.35.144). Run `tavrin upgrade` to update.\n";

TEST(UpdateCheck, FreshCacheAnswersWithoutAQuery) {
  Sandbox box;
  ReleaseStub stub("v9.9.9");
  struct Case {
    std::string cached;
    bool warns;
  };
  for (const Case& c : {Case{"0.36.0", true}, Case{"0.35.144", false}, Case{"0.35.9", false}, Case{"0.36.0-rc.1", false}}) {
    box.write_version_cache(c.cached, Sandbox::now_seconds() - 10);
    auto r = box.run({"claims"}, {{"TAVRIN_RELEASE_URL", stub.url()}});
    EXPECT_EQ(r.err, c.warns ? kWarning : "") << c.cached;
  }
  EXPECT_EQ(stub.hits(), 0);
}

TEST(UpdateCheck, StaleOrFutureCacheQueriesAndRewritesIt) {
  Sandbox box;
  ReleaseStub stub("v0.35.145");
  for (long long stamp : {Sandbox::now_seconds() - 86400, Sandbox::now_seconds() + 100000}) {
    box.write_version_cache("0.35.144", stamp);
    auto r = box.run({"claims"}, {{"TAVRIN_RELEASE_URL", stub.url()}});
    EXPECT_EQ(r.err, "Warning: tavrin v0.35.145 is available (you have v0.35.144). Run `tavrin upgrade` to update.\n");
    std::string cache = read_file(box.version_cache()).value();
    EXPECT_NE(cache.find("\"version\": \"0.35.145\""), std::string::npos) << cache;
  }
  EXPECT_EQ(stub.hits(), 2);
}

TEST(UpdateCheck, UpgradeSkipsTheCheckAndFailuresAreRemembered) {
  Sandbox box;
  box.write_version_cache("0.36.0", Sandbox::now_seconds() - 86400 * 2);
  std::string before = read_file(box.version_cache()).value();
  auto upgrade = box.run({"upgrade"});
  EXPECT_EQ(upgrade.err.find("Warning:"), std::string::npos);
  EXPECT_EQ(read_file(box.version_cache()).value(), before);

  // The release endpoint is unreachable: nothing is printed, and the next
  // invocation does not ask again while the failure is fresh.
  auto first = box.run({"claims"});
  EXPECT_EQ(first.err, "");
  ReleaseStub stub("v0.36.0");
  auto second = box.run({"claims"}, {{"TAVRIN_RELEASE_URL", stub.url()}});
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(stub.hits(), 0);
}

}  // namespace
}  // namespace tavrin::cli_test
