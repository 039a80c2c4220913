#include "app/build_identity.hpp"

#include <gtest/gtest.h>

namespace tavrin::app {
namespace {

TEST(BuildIdentity, IpcBuildIdIsSetOnce) {
  EXPECT_EQ(set_ipc_build_id("  ").error().message(), "IPC build id must not be empty");
  ASSERT_TRUE(set_ipc_build_id("0.35.144+1785973014"));
  EXPECT_TRUE(set_ipc_build_id("0.35.144+1785973014"));
  EXPECT_EQ(set_ipc_build_id("other").error().message(),
            "IPC build id already initialized as 0.35.144+1785973014, refusing other");
  EXPECT_EQ(ipc_build_id(), "0.35.144+1785973014");
}

TEST(BuildIdentity, RunningVersionKeepsItsFirstValue) {
  set_running_version("0.35.144");
  set_running_version("9.9.9");
  EXPECT_EQ(running_version(), "0.35.144");
}

}  // namespace
}  // namespace tavrin::app
