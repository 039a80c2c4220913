#include "tavrin-frontmatter-io/project_root.hpp"

#include <gtest/gtest.h>

#include "tavrin-base/process.hpp"
#include "tavrin-frontmatter-io/test_support.hpp"

namespace tavrin::frontmatter {
namespace {

using testing::ScopedCwd;
using testing::TempDir;

TEST(FindProjectRoot, NearestStateFolderWins) {
  TempDir dir;
  dir.mkdir("p/.tavrin");
  dir.mkdir("p/a/.tavrin");
  auto doc = dir.write("p/a/b/doc.md", "x");
  EXPECT_EQ(find_project_root(doc), dir.path() / "p/a");
  EXPECT_EQ(find_project_root(dir.path() / "p/a/b/missing.md"), dir.path() / "p/a");
  dir.write("q/.tavrin", "a plain file");
  EXPECT_EQ(find_project_root(dir.path() / "q"), std::nullopt);
}

TEST(FindProjectRootWalkUp, AcceptsGitOrTavrinEntryOnlyInTheStartFolder) {
  TempDir dir;
  dir.write("wt/.git", "gitdir: elsewhere\n");
  auto sub = dir.mkdir("wt/sub");
  EXPECT_EQ(find_project_root_walk_up(dir.path() / "wt").value(), dir.path() / "wt");
  auto r = find_project_root_walk_up(sub);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "no project root found from " + sub.string());
  dir.write("f/.tavrin", "file");
  EXPECT_EQ(find_project_root_walk_up(dir.path() / "f").value(), dir.path() / "f");
  dir.mkdir("wt/.tavrin");
  EXPECT_EQ(find_project_root_walk_up(sub).value(), dir.path() / "wt");
}

TEST(FindProjectRootFromCwd, ExplicitRootAndErrors) {
  TempDir dir;
  EXPECT_EQ(find_project_root_from_cwd(std::filesystem::path("/does/not/exist")).value(), "/does/not/exist");
  ScopedCwd cwd(dir.path());
  auto r = find_project_root_from_cwd(std::filesystem::path(""));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "no .tavrin project root found from " + dir.path().string());
  EXPECT_EQ(find_state_root_from_cwd().error().message(), "no .tavrin/ directory found (walked up from CWD)");
  dir.mkdir(".tavrin");
  EXPECT_EQ(find_state_root_from_cwd().value(), dir.path());
  EXPECT_EQ(resolve_project_root(std::nullopt, std::nullopt).value(), dir.path());
}

TEST(CanonicalDocumentRoot, RootOrFolderOrError) {
  TempDir dir;
  auto doc = dir.write("loose/doc.md", "x");
  EXPECT_EQ(canonical_document_root(doc).value(), dir.path() / "loose");
  auto missing = canonical_document_root(dir.path() / "nope.md");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "failed to canonicalize " + (dir.path() / "nope.md").string());
}

TEST(ResolveDocumentProjectRoot, PrefersGitTopLevelOverAnOuterRoot) {
  TempDir dir;
  auto git = [&](const std::filesystem::path& where) {
    ProcessSpec spec;
    spec.argv = {"git", "init", "-q"};
    spec.cwd = where;
    return run_process(spec).has_value();
  };
  dir.mkdir(".tavrin");
  auto repo = dir.mkdir("repo");
  if (!git(repo)) GTEST_SKIP() << "git is not available";
  auto doc = dir.write("repo/notes/doc.md", "x");
  EXPECT_EQ(resolve_document_project_root(doc), repo);
  dir.mkdir("repo/inner/.tavrin");
  auto inner_doc = dir.write("repo/inner/doc.md", "x");
  EXPECT_EQ(resolve_document_project_root(inner_doc), dir.path() / "repo/inner");
  TempDir other;
  ScopedCwd cwd(other.path());
  EXPECT_EQ(resolve_document_project_root("rel/doc.md"), "rel");
}

TEST(ResolveBugTargetDocument, BlankTargetResolvesNothing) {
  TempDir dir;
  dir.write(".tavrin/config.toml", "tavrin_bug_target_document = \"  \"\n");
  auto doc = dir.write("doc.md", "x");
  bool called = false;
  auto resolver = [&](const std::filesystem::path&, std::string_view) -> Result<std::optional<std::filesystem::path>> {
    called = true;
    return std::optional<std::filesystem::path>{};
  };
  EXPECT_EQ(resolve_bug_target_document(doc, resolver).value(), std::nullopt);
  EXPECT_FALSE(called);
  dir.write(".tavrin/config.toml", "tavrin_bug_target_document = \" bugs.md \"\n");
  std::string seen;
  auto capture = [&](const std::filesystem::path&, std::string_view t) -> Result<std::optional<std::filesystem::path>> {
    seen = t;
    return std::optional<std::filesystem::path>("/x/bugs.md");
  };
  EXPECT_EQ(resolve_bug_target_document(doc, capture).value(), std::filesystem::path("/x/bugs.md"));
  EXPECT_EQ(seen, "bugs.md");
}

}  // namespace
}  // namespace tavrin::frontmatter
