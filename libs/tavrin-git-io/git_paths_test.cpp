#include "tavrin-git-io/git_paths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tavrin-base/process.hpp"

namespace tavrin::git {
namespace {

namespace fs = std::filesystem;

class GitRepo : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrin-git-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = fs::canonical(pattern);
    repo_ = dir_ / "repo";
    fs::create_directories(repo_ / "docs");
    git({"init", "-q"});
  }
  void TearDown() override { fs::remove_all(dir_); }

  void git(std::vector<std::string> args) {
    ProcessSpec spec;
    spec.argv = {"git", "-c", "user.name=t", "-c", "user.email=t@example.invalid", "-c", "commit.gpgsign=false"};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.cwd = repo_;
    auto run = run_process(spec);
    ASSERT_TRUE(run && run->success()) << (run ? run->stderr_text : run.error().message());
  }
  void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  fs::path dir_;
  fs::path repo_;
};

TEST_F(GitRepo, ShowFileAtRevision) {
  write(repo_ / "docs" / "plan.md", "committed\n");
  git({"add", "."});
  git({"commit", "-q", "-m", "c"});
  write(repo_ / "docs" / "plan.md", "working\n");
  write(repo_ / "docs" / "new.md", "new\n");
  write(dir_ / "outside.md", "outside\n");

  auto show = [](const fs::path& path, const std::string& rev) {
    auto shown = git_show_file_at_rev(path, rev);
    EXPECT_TRUE(shown.has_value()) << path;
    return shown.value_or(std::nullopt);
  };
  EXPECT_EQ(show(repo_ / "docs" / "plan.md", "HEAD"), std::optional<std::string>("committed\n"));
  EXPECT_EQ(show(repo_ / "docs" / "new.md", "HEAD"), std::nullopt);
  EXPECT_EQ(show(dir_ / "outside.md", "HEAD"), std::nullopt);
  EXPECT_EQ(show(repo_ / "docs" / "plan.md", "no-such-rev"), std::nullopt);

  auto location = resolve_git_repo_and_path(repo_ / "docs" / "plan.md");
  EXPECT_TRUE(paths_equal(location.root, repo_));
  auto nested = git_toplevel_for_path(location.root, location.document);
  EXPECT_TRUE(paths_equal(nested.folder, repo_));
  EXPECT_FALSE(nested.nested);
}

TEST_F(GitRepo, WorkTreeAndLastCommitTime) {
  write(repo_ / "docs" / "plan.md", "committed\n");
  git({"add", "."});
  git({"commit", "-q", "-m", "c"});
  write(repo_ / "docs" / "new.md", "new\n");
  write(dir_ / "outside.md", "outside\n");

  EXPECT_TRUE(git_is_inside_work_tree(repo_ / "docs" / "plan.md"));
  EXPECT_FALSE(git_is_inside_work_tree(dir_ / "outside.md"));

  auto committed = git_last_commit_time(repo_ / "docs" / "plan.md");
  ASSERT_TRUE(committed);
  ASSERT_TRUE(committed->has_value());
  EXPECT_GT(**committed, 1'600'000'000u);
  auto fresh = git_last_commit_time(repo_ / "docs" / "new.md");
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->has_value());
}

TEST(PathComponents, EqualityAndContainment) {
  EXPECT_TRUE(paths_equal("/a/b/", "/a//b"));
  EXPECT_TRUE(paths_equal("a\\b", "a/b"));
  EXPECT_FALSE(paths_equal("/a/b", "a/b"));
  EXPECT_TRUE(path_is_inside("/a/b/c.md", "/a/b"));
  EXPECT_FALSE(path_is_inside("/a/bc/d.md", "/a/b"));
}

}  // namespace
}  // namespace tavrin::git
