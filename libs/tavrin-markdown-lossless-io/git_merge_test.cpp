#include "tavrin-markdown-lossless-io/git_merge.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace tavrin::markdown_lossless {
namespace {

namespace fs = std::filesystem;

class GitMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavrin-git-merge-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    options_.temp_root = root_;
    options_.notice = [this](std::string_view line) { notices_.emplace_back(line); };
  }
  void TearDown() override {
    // Every merge removes its own folder, whatever happened.
    EXPECT_TRUE(fs::is_empty(root_));
    fs::remove_all(root_);
  }

  fs::path root_;
  GitMergeOptions options_;
  std::vector<std::string> notices_;
};

TEST_F(GitMergeTest, CleanMergeKeepsGitOutputAndLineEndings) {
  const std::string base = "# Doc\r\n\r\nintro\r\n\r\nmiddle\r\n\r\nend\r\n";
  const std::string ours = "# Doc\r\n\r\nintro\r\n\r\nmiddle\r\n\r\nend\r\nagent reply\r\n";
  const std::string theirs = "# Doc edited\r\n\r\nintro\r\n\r\nmiddle\r\n\r\nend\r\n";
  auto merged = three_way_merge_with_git(base, ours, theirs, options_);
  ASSERT_TRUE(merged) << merged.error().single_line();
  EXPECT_EQ(*merged, "# Doc edited\r\n\r\nintro\r\n\r\nmiddle\r\n\r\nend\r\nagent reply\r\n");
  EXPECT_EQ(notices_, (std::vector<std::string>{"[write] Merge successful - user edits preserved."}));
}

TEST_F(GitMergeTest, BothSidesAppendingIsResolved) {
  const std::string base = "line 1\nline 2\n";
  auto merged = three_way_merge_with_git(base, base + "agent A\nagent B\n", base + "person C\n", options_);
  ASSERT_TRUE(merged) << merged.error().single_line();
  EXPECT_EQ(*merged, "line 1\nline 2\nagent A\nagent B\nperson C\n");
  EXPECT_EQ(notices_, (std::vector<std::string>{"[write] Merge conflicts auto-resolved (append-friendly)."}));
}

TEST_F(GitMergeTest, AppendConflictKeepsCrlf) {
  const std::string base = "line 1\r\nline 2\r\n";
  auto merged = three_way_merge_with_git(base, base + "agent\r\n", base + "person\r\n", options_);
  ASSERT_TRUE(merged) << merged.error().single_line();
  EXPECT_EQ(*merged, "line 1\r\nline 2\r\nagent\r\nperson\r\n");
}

TEST_F(GitMergeTest, TrueConflictStaysMarked) {
  const std::string base = "title\nshared line\nend\n";
  auto merged = three_way_merge_with_git(base, "title\nagent changed it\nend\n", "title\nperson changed it\nend\n",
                                         options_);
  ASSERT_TRUE(merged) << merged.error().single_line();
  EXPECT_EQ(*merged,
            "title\n<<<<<<< agent-response\nagent changed it\n||||||| original\nshared line\n=======\n"
            "person changed it\n>>>>>>> your-edits\nend\n");
  EXPECT_EQ(notices_, (std::vector<std::string>{
                          "[write] WARNING: True merge conflicts remain. Please resolve conflict markers manually."}));
}

TEST_F(GitMergeTest, GitFailureIsAnErrorWithItsMessage) {
  auto script = root_.parent_path() / (root_.filename().string() + "-fake-git");
  {
    std::ofstream out(script);
    out << "#!/bin/sh\necho 'fatal: cannot read \xff file' >&2\nexit 255\n";
  }
  ::chmod(script.c_str(), 0700);
  options_.git_program = script.string();
  auto merged = three_way_merge_with_git("a\n", "b\n", "c\n", options_);
  fs::remove(script);
  ASSERT_FALSE(merged);
  EXPECT_EQ(merged.error().message(), "git merge-file failed: fatal: cannot read \uFFFD file\n");
  EXPECT_TRUE(notices_.empty());
}

TEST_F(GitMergeTest, MissingProgramAndInvalidOutput) {
  options_.git_program = (root_ / "no-such-git").string();
  EXPECT_FALSE(three_way_merge_with_git("a\n", "b\n", "c\n", options_));

  options_.git_program = "git";
  auto merged = three_way_merge_with_git("a\n", "a\n\xff\n", "a\n", options_);
  ASSERT_FALSE(merged);
  EXPECT_EQ(merged.error().message(), "merge produced invalid UTF-8: invalid utf-8 sequence at byte 2");
}

TEST_F(GitMergeTest, UnusableTempRoot) {
  options_.temp_root = root_ / "missing" / "deeper";
  auto merged = three_way_merge_with_git("a\n", "b\n", "c\n", options_);
  ASSERT_FALSE(merged);
  EXPECT_EQ(merged.error().message(), "failed to create temp dir for merge");
  ASSERT_EQ(merged.error().causes().size(), 1u);
}

}  // namespace
}  // namespace tavrin::markdown_lossless
