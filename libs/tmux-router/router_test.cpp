#include "tmux-router/router.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tmux_router {
namespace {

TEST(TmuxRouter, CommandPrefix) {
  EXPECT_EQ(tmux_router_command({}), (std::vector<std::string>{"tmux", "-f", "/dev/null"}));
  EXPECT_EQ(tmux_router_command({"t1"}), (std::vector<std::string>{"tmux", "-L", "t1", "-f", "/dev/null"}));
}

TEST(TmuxRouter, RunsAgainstAPrivateServer) {
  TmuxRouter router{"tavrin-router-test-" + std::to_string(::getpid())};
  auto created = run_tmux(router, {"new-session", "-d", "-s", "work", "-x", "80", "-y", "24"});
  ASSERT_TRUE(created) << created.error().message();
  if (!created->success()) GTEST_SKIP() << "tmux cannot start a server here: " << created->stderr_text;
  auto listed = run_tmux(router, {"list-sessions", "-F", "#{session_name}"});
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->stdout_text, "work\n");
  (void)run_tmux(router, {"kill-server"});
}

}  // namespace
}  // namespace tmux_router
