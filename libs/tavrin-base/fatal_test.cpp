#include "tavrin-base/fatal.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace tavrin {
namespace {

TEST(FatalStop, PanicLineForm) {
  EXPECT_EQ(format_panic_line({"main", "src/a.cpp:3:7", std::string("boom")}),
            "[tavrin][panic] thread 'main' panicked at src/a.cpp:3:7: boom");
  EXPECT_EQ(format_panic_line({"<unnamed>", "x:1:1", std::nullopt}),
            "[tavrin][panic] thread '<unnamed>' panicked at x:1:1: <non-string panic payload>");
}

TEST(FatalStopDeathTest, MainThreadStopsWithStatus101) {
  EXPECT_EXIT(fatal_stop("broken invariant"), testing::ExitedWithCode(101),
              "\\[tavrin\\]\\[panic\\] thread 'main' panicked at .*fatal_test.cpp:[0-9]+:[0-9]+: broken invariant");
}

TEST(FatalStopDeathTest, WorkerThreadEndsTheWholeProcess) {
  EXPECT_EXIT(
      {
        std::thread worker([] { fatal_stop("worker failed"); });
        worker.join();
      },
      testing::ExitedWithCode(101), "thread '<unnamed>' panicked at .*: worker failed");
  EXPECT_EXIT(
      {
        std::thread worker([] {
          set_current_thread_name("stdin-reader");
          fatal_stop("x");
        });
        worker.join();
      },
      testing::ExitedWithCode(101), "thread 'stdin-reader' panicked");
}

}  // namespace
}  // namespace tavrin
