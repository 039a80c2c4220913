// `tavrin session` and `tavrin session set` against the project
// configuration and a private tmux server.

#include <gtest/gtest.h>

#include "cli_harness.hpp"

namespace tavrin::cli_test {
namespace {

class SessionSetting : public testing::Test {
 protected:
  void SetUp() override {
    box_.write(".tavrin/.keep", "");
    tmux_dir_ = box_.home() / "tmux";
    fs::create_directories(tmux_dir_);
  }
  void TearDown() override { tmux({"kill-server"}); }

  // A tmux of its own: the default server of a private socket folder.
  std::vector<std::pair<std::string, std::string>> env() const {
    return {{"TMUX_TMPDIR", tmux_dir_.string()}, {"TMUX", ""}};
  }
  ProcessOutput tmux(std::vector<std::string> args) const {
    ProcessSpec spec;
    spec.argv = {"tmux", "-f", "/dev/null"};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.env_set = env();
    return run_process(spec).value_or(ProcessOutput{});
  }

  Sandbox box_;
  fs::path tmux_dir_;
};

TEST_F(SessionSetting, ShowAndFirstSet) {
  EXPECT_EQ(box_.run({"session"}).out, "(auto-detect)\n");
  auto set = box_.run({"session", "set", "5"}, env());
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.err,
            "[config] updated tmux_session: (none) \xE2\x86\x92 5\n"
            "[session] configured tmux_session to '5' (was unset)\n");
  EXPECT_NE(box_.read(".tavrin/config.toml").find("tmux_session = \"5\""), std::string::npos);
  EXPECT_EQ(box_.run({"session"}).out, "5\n");

  auto again = box_.run({"session", "set", "5"}, env());
  EXPECT_EQ(again.err, "[config] updated tmux_session: 5 \xE2\x86\x92 5\n[session] already configured to '5'\n");

  EXPECT_EQ(box_.run({"session", "clear"}).status, 0);
  EXPECT_EQ(box_.run({"session"}).out, "(auto-detect)\n");
}

TEST_F(SessionSetting, BrokenConfigurationIsNeverWrittenOver) {
  box_.write(".tavrin/config.toml", "tmux_session = = 3\n");
  auto set = box_.run({"session", "set", "5"}, env());
  EXPECT_EQ(set.status, 1);
  EXPECT_NE(set.err.find("Error: refusing to rewrite "), std::string::npos) << set.err;
  EXPECT_EQ(box_.read(".tavrin/config.toml"), "tmux_session = = 3\n");
}

TEST_F(SessionSetting, ChangingTheSessionMovesTavrinsWindows) {
  if (!tmux({"new-session", "-d", "-s", "old", "-n", "tavrin"}).success()) GTEST_SKIP() << "tmux cannot start here";
  ASSERT_TRUE(tmux({"new-session", "-d", "-s", "new"}).success());
  box_.write(".tavrin/config.toml", "tmux_session = \"old\"\n");
  auto set = box_.run({"session", "set", "new"}, env());
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_NE(set.err.find("[session] moved tavrin window from session 'old' to 'new'\n"), std::string::npos) << set.err;
  EXPECT_EQ(set.err.find("stash"), std::string::npos);
  EXPECT_NE(tmux({"list-windows", "-t", "new", "-F", "#{window_name}"}).stdout_text.find("tavrin"), std::string::npos);

  // A session that is gone: the move fails with a notice and the command succeeds.
  auto gone = box_.run({"session", "set", "elsewhere"}, env());
  EXPECT_EQ(gone.status, 0);
  EXPECT_NE(gone.err.find("[session] could not move tavrin window: "), std::string::npos) << gone.err;
  EXPECT_NE(gone.err.find("(config updated, panes will route to 'elsewhere' on next claim/route)"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::cli_test
