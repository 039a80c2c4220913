#include "tavrin-base/process.hpp"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

using namespace std::chrono_literals;

TEST(RunProcess, CapturesOutputStatusAndInput) {
  ProcessSpec spec;
  spec.argv = {"sh", "-c", "cat; echo err >&2; exit 3"};
  spec.stdin_data = std::string(200000, 'x');  // larger than a pipe buffer
  auto out = run_process(spec);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->exit_status, 3);
  EXPECT_EQ(out->stdout_text.size(), 200000u);
  EXPECT_EQ(out->stderr_text, "err\n");
}

TEST(RunProcess, ArgumentsAreNeverInterpretedByAShell) {
  ProcessSpec spec;
  spec.argv = {"printf", "%s", "$(echo no); rm -rf /nonexistent"};
  auto out = run_process(spec);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->stdout_text, "$(echo no); rm -rf /nonexistent");
}

TEST(RunProcess, TimeOutKillsTheChild) {
  ProcessSpec spec;
  spec.argv = {"sleep", "30"};
  spec.timeout = 100ms;
  auto out = run_process(spec);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->timed_out);
  EXPECT_FALSE(out->success());
}

TEST(RunProcess, EnvironmentAndWorkingFolder) {
  ProcessSpec spec;
  spec.argv = {"sh", "-c", "printf '%s:%s' \"$TAVRIN_PROBE\" \"$(pwd)\""};
  spec.env_set = {{"TAVRIN_PROBE", "yes"}};
  spec.cwd = "/";
  auto out = run_process(spec);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->stdout_text, "yes:/");
}

TEST(RunProcess, MissingProgramIsAnError) {
  ProcessSpec spec;
  spec.argv = {"tavrin-no-such-program-xyz"};
  auto out = run_process(spec);
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().message(), "failed to start tavrin-no-such-program-xyz");
}

}  // namespace
}  // namespace tavrin
