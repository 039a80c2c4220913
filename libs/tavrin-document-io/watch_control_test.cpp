#include "tavrin-document-io/watch_control.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace tavrin::document {
namespace {

// Stand-in for the frontmatter reader: "write=<mode>", "target=<t>",
// "interval=<n>" words on the first line; "broken" fails.
Result<WatchFrontmatter> frontmatter_of(std::string_view text) {
  if (text.starts_with("broken")) return fail("Unterminated frontmatter block");
  WatchFrontmatter fm;
  std::string line(text.substr(0, text.find('\n')));
  auto value = [&](std::string key) -> std::optional<std::string> {
    auto at = line.find(key + "=");
    if (at == std::string::npos) return std::nullopt;
    auto start = at + key.size() + 1;
    return line.substr(start, line.find(' ', start) - start);
  };
  fm.write_mode = value("write");
  fm.stream_target = value("target");
  if (auto i = value("interval")) fm.stream_interval = std::stoull(*i);
  return fm;
}

class WatchControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrin-watch-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = fs::canonical(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(std::string name, std::string_view text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

TEST_F(WatchControlTest, TargetsFollowTheFrontmatter) {
  std::vector<WatchRegistryEntry> entries = {
      {write("merge.md", "write=merge target=x interval=9\n"), "%1"},
      {write("plain.md", "nothing\n"), "%2"},
      {write("interval.md", "interval=200\n"), "%3"},
      {write("crdt.md", "write=crdt target=file\n"), "%4"},
      {write("broken.md", "broken\n"), "%5"},
      {(dir_ / "deleted.md").string(), "%6"},
      {write("binary.md", "\xff\xfe"), "%7"},
  };
  auto targets = collect_watch_targets(entries, frontmatter_of);
  std::vector<WatchTarget> expected = {
      {dir_ / "merge.md", "%1", false, false, "", 50},
      {dir_ / "plain.md", "%2", true, true, "console", 50},
      {dir_ / "interval.md", "%3", true, true, "console", 200},
      {dir_ / "crdt.md", "%4", true, true, "file", 50},
      {dir_ / "broken.md", "%5", false, false, "", 50},
      {dir_ / "binary.md", "%7", false, false, "", 50},
  };
  EXPECT_EQ(targets, expected);
}

TEST_F(WatchControlTest, LivenessAndRememberedContents) {
  EXPECT_TRUE(is_process_alive(static_cast<std::uint32_t>(::getpid())));
  EXPECT_FALSE(is_process_alive(4294967295u));
  // This test program is no watch daemon.
  auto self = [](const fs::path&) { return std::optional<std::uint32_t>(static_cast<std::uint32_t>(::getpid())); };
  EXPECT_FALSE(watch_daemon_running(self));
  EXPECT_FALSE(watch_daemon_running([](const fs::path&) { return std::optional<std::uint32_t>(); }));

  std::map<fs::path, std::string> contents;
  ASSERT_TRUE(remember_document_content(write("a.md", "one"), contents));
  ASSERT_TRUE(remember_document_content(write("a.md", "two"), contents));
  EXPECT_EQ(contents[dir_ / "a.md"], "two");
  auto missing = remember_document_content(dir_ / "none.md", contents);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().causes().empty());
  EXPECT_EQ(contents.size(), 1u);
  EXPECT_EQ(not_in_project_error().single_line(), "could not find .tavrin/ directory \xe2\x80\x94 not in an tavrin project");
}

}  // namespace
}  // namespace tavrin::document
