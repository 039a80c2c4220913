// Tracked work end to end on disk: backlog, icebox, review and resolve-gate.

#include <gtest/gtest.h>

#include "cli_harness.hpp"

namespace tavrin::cli_test {
namespace {

const char* kDocument =
    "---\nsession: s1\n---\n# Work\n\n<!-- agent:backlog -->\n<!-- /agent:backlog -->\n";

TEST(TrackedWork, AddCompleteAndReap) {
  Sandbox box;
  box.write(".tavrin/.keep", "");
  box.write("doc.md", kDocument);
  EXPECT_EQ(box.run({"backlog", "doc.md", "--force-disk", "add", "Fix the login form"}).status, 0);
  EXPECT_EQ(box.run({"backlog", "doc.md", "--force-disk", "add-gated", "Ship release"}).status, 0);
  auto list = box.run({"backlog", "doc.md", "--force-disk", "list"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, "- [/] [#shiprelease] Ship release\n- [ ] [#fixloginform] Fix the login form\n");

  EXPECT_EQ(box.run({"backlog", "doc.md", "--force-disk", "done", "fixloginform"}).status, 0);
  auto reap = box.run({"backlog", "doc.md", "--force-disk", "reap"});
  EXPECT_EQ(reap.status, 0) << reap.err;
  EXPECT_NE(reap.err.find("[backlog] reaped 1 item(s): fixloginform"), std::string::npos) << reap.err;
  std::string text = box.read("doc.md");
  EXPECT_NE(text.find("<!-- agent:backlog -->\n- [/] [#shiprelease] Ship release\n<!-- /agent:backlog -->"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[#fixloginform] Fix the login form\n<!-- /agent:done -->"), std::string::npos) << text;
  EXPECT_NE(box.read(".tavrin/logs/ops.log").find("pending_write_writeback file=doc.md transport=disk_force"),
            std::string::npos);

  auto missing = box.run({"backlog", "doc.md", "--force-disk", "done", "nosuchid"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.err.starts_with("Error: ")) << missing.err;
}

TEST(TrackedWork, TypedGatesResolveAcrossTheProject) {
  Sandbox box;
  box.write(".tavrin/.keep", "");
  box.write("doc.md", kDocument);
  EXPECT_EQ(box.run({"backlog", "doc.md", "--force-disk", "add-gated", "Ship release"}).status, 0);
  EXPECT_EQ(box.run({"backlog", "doc.md", "--force-disk", "set-gate-type", "shiprelease", "release"}).status, 0);
  EXPECT_NE(box.read("doc.md").find("- [/release] [#shiprelease] Ship release"), std::string::npos) << box.read("doc.md");
  fs::create_directories(box.work() / "sub");
  auto resolved = box.run({"resolve-gate", "release"}, {}, box.work() / "sub");
  EXPECT_EQ(resolved.status, 0) << resolved.err;
  EXPECT_NE(resolved.err.find("[resolve-gate] resolved 1 total [/release] item(s)"), std::string::npos) << resolved.err;
  EXPECT_NE(box.read("doc.md").find("- [x] [#shiprelease] Ship release"), std::string::npos) << box.read("doc.md");
  auto none = box.run({"resolve-gate", "release"});
  EXPECT_NE(none.err.find("[resolve-gate] no [/release] items found under "), std::string::npos);
}

TEST(TrackedWork, ReviewListWithoutItems) {
  Sandbox box;
  box.write(".tavrin/.keep", "");
  box.write("doc.md", kDocument);
  auto list = box.run({"review", "list", "doc.md"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, "(no gated review items match)\n");
  EXPECT_EQ(box.run({"review", "list", "doc.md", "--json"}).out, "[]\n");
}

}  // namespace
}  // namespace tavrin::cli_test
