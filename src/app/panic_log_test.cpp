#include "app/panic_log.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "tavrin-base/fatal.hpp"
#include "tavrin-base/file_io.hpp"

namespace tavrin::app {
namespace {

namespace fs = std::filesystem;

class PanicLogDeathTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tavrin-panic-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    previous_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  fs::path dir_, previous_;
};

TEST_F(PanicLogDeathTest, AppendsToTheNearestProjectAndStandardError) {
  fs::create_directories(dir_ / ".tavrin");
  fs::create_directories(dir_ / "sub" / "dir");
  fs::current_path(dir_ / "sub" / "dir");
  EXPECT_EXIT(
      {
        install_panic_log();
        fatal_stop("invariant broken");
      },
      testing::ExitedWithCode(101), "\\[tavrin\\]\\[panic\\] thread 'main' panicked at .*: invariant broken");
  EXPECT_EXIT(
      {
        install_panic_log();
        std::thread([] { fatal_stop("worker"); }).join();
      },
      testing::ExitedWithCode(101), "thread '<unnamed>' panicked");
  std::string log = read_file(dir_ / ".tavrin" / "logs" / "panic.log").value();
  EXPECT_NE(log.find("thread 'main' panicked at "), std::string::npos);
  EXPECT_TRUE(log.ends_with(": worker\n")) << log;
}

TEST_F(PanicLogDeathTest, UncaughtExceptionsArePanicsToo) {
  fs::current_path(dir_);
  EXPECT_EXIT(
      {
        install_panic_log();
        std::terminate();
      },
      testing::ExitedWithCode(101), "<non-string panic payload>");
  EXPECT_FALSE(fs::exists(dir_ / ".tavrin"));
}

}  // namespace
}  // namespace tavrin::app
