#include "tavrin-document-io/document_paths.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "tavrin-document-io/path_text.hpp"
#include "tavrin-hash/digest.hpp"

namespace fs = std::filesystem;

namespace tavrin::document {
namespace {

class DocumentPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrin-docpaths-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = fs::canonical(pattern);
    old_cwd_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }
  fs::path write(const fs::path& relative, std::string_view text = "x") {
    fs::path p = dir_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  fs::path project(const fs::path& relative) {
    fs::create_directories(dir_ / relative / ".tavrin");
    return dir_ / relative;
  }

  fs::path dir_;
  fs::path old_cwd_;
};

TEST_F(DocumentPathsTest, NearestRootWinsAndOnlyDirectoriesCount) {
  project("p");
  fs::path inner = project("p/a");
  fs::path doc = write("p/a/b/doc.md");
  EXPECT_EQ(find_project_root(doc), inner);
  // A missing document still walks from the path itself.
  EXPECT_EQ(find_project_root(dir_ / "p/a/b/new.md"), inner);

  write("q/.tavrin");  // a plain file named .tavrin
  fs::path lonely = write("q/doc.md");
  EXPECT_EQ(find_project_root(lonely), std::nullopt);
}

TEST_F(DocumentPathsTest, SymlinkedStateFolderCountsAndRelativePathsUseTheCurrentFolder) {
  fs::create_directories(dir_ / "store");
  fs::create_directories(dir_ / "linked");
  fs::create_directory_symlink(dir_ / "store", dir_ / "linked/.tavrin");
  EXPECT_EQ(find_project_root(dir_ / "linked/doc.md"), dir_ / "linked");

  fs::path root = project("p");
  fs::current_path(root);
  // Whether or not notes/x.md exists.
  EXPECT_EQ(find_project_root("notes/x.md"), root);
  write("p/notes/x.md");
  EXPECT_EQ(find_project_root("notes/x.md"), root);
}

TEST_F(DocumentPathsTest, DocumentHashIsTheHashOfTheCanonicalPath) {
  project("p");
  fs::path doc = write("p/notes/plan.md");
  fs::create_symlink(doc, dir_ / "p/link.md");
  fs::current_path(dir_ / "p");

  auto expected = hash::sha256_hex(doc.native());
  EXPECT_EQ(document_hash_for_path(doc), expected);
  EXPECT_EQ(document_hash_for_path("notes/../notes/plan.md"), expected);
  EXPECT_EQ(document_hash_for_path(dir_ / "p/link.md"), expected);

  auto missing = document_hash_for_path("gone.md");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "canonicalize document path for hash: gone.md");
  EXPECT_EQ(missing.error().causes().size(), 1u);
}

TEST_F(DocumentPathsTest, StatePathsWithAndWithoutAProject) {
  fs::path root = project("p");
  fs::path doc = write("p/a/doc.md");
  std::string hash = *document_hash_for_path(doc);
  EXPECT_EQ(snapshot_file_path(doc), root / ".tavrin/snapshots" / (hash + ".md"));
  EXPECT_EQ(startup_lock_dir(doc), root / ".tavrin/starting");

  fs::path outside = write("loose/doc.md");
  EXPECT_EQ(snapshot_file_path(outside), fs::path(".tavrin/snapshots") / (*document_hash_for_path(outside) + ".md"));
  EXPECT_EQ(startup_lock_dir(outside), dir_ / "loose/.tavrin/starting");
  EXPECT_EQ(startup_lock_dir(dir_ / "loose/missing.md"), std::nullopt);
}

TEST_F(DocumentPathsTest, AtomicWriteCreatesMissingParents) {
  fs::path target = dir_ / "p/.tavrin/deep/er/state.json";
  ASSERT_TRUE(write_state_file_atomically(target, "{}"));
  EXPECT_EQ(*read_optional_file(target), std::optional<std::string>("{}"));

  write("blocker");  // a file where a folder is needed
  auto blocked = write_state_file_atomically(dir_ / "blocker/state.json", "{}");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().message(), "failed to create parent dir for " + (dir_ / "blocker/state.json").string());

  fs::current_path(dir_);
  ASSERT_TRUE(write_state_file_atomically("bare.txt", "here"));
  EXPECT_TRUE(fs::exists(dir_ / "bare.txt"));
}

TEST_F(DocumentPathsTest, ReadOptionalFileSeparatesMissingFromUnreadable) {
  EXPECT_EQ(read_optional_file(dir_ / "missing").value(), std::optional<std::string>());
  EXPECT_FALSE(read_optional_file(dir_));
  EXPECT_FALSE(read_optional_file(write("bad.md", "\xff\xfe")));
}

TEST_F(DocumentPathsTest, SessionIdComesFromTheInjectedFrontmatterReader) {
  fs::path doc = write("doc.md", "---\ntavrin_session: abc\n---\n");
  auto reader = [](std::string_view text) -> std::optional<std::string> {
    if (text.find("tavrin_session: abc") != std::string_view::npos) return "abc";
    return std::nullopt;
  };
  EXPECT_EQ(read_document_frontmatter_from_file(doc, reader), "abc");
  EXPECT_EQ(read_document_frontmatter_from_file(dir_ / "missing.md", reader), std::nullopt);
}

TEST_F(DocumentPathsTest, RelativePaths) {
  fs::path root = project("p");
  fs::path doc = write("p/notes/plan.md");
  EXPECT_EQ(relative_path_or_fallback(doc, root, "fb"), "notes/plan.md");
  EXPECT_EQ(relative_path_or_fallback(doc, dir_ / "elsewhere", "fb"), "fb");
  EXPECT_EQ(relative_path_or_fallback(write("q/x.md"), root, "fb"), "fb");
  EXPECT_EQ(document_relative_path(doc), "notes/plan.md");
  EXPECT_EQ(document_relative_path(write("loose/x.md")), "");
}

class MarkdownReferenceTest : public DocumentPathsTest {
 protected:
  void SetUp() override {
    DocumentPathsTest::SetUp();
    outer_ = project("other");
    inner_ = project("other/proj");
    doc_ = write("other/proj/notes/doc.md");
  }
  fs::path outer_, inner_, doc_;
};

TEST_F(MarkdownReferenceTest, ExistingFileUnderOneRoot) {
  fs::path plan = write("other/proj/plan.md");
  EXPECT_EQ(resolve_project_markdown_references(doc_, "add `plan.md`, please").value(), std::optional<fs::path>(plan));
}

TEST_F(MarkdownReferenceTest, SameNameUnderTwoRootsIsAmbiguous) {
  write("other/proj/plan.md");
  write("other/plan.md");
  auto result = resolve_project_markdown_references(doc_, "see plan.md");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(),
            "ambiguous markdown reference `plan.md` from " + doc_.string() +
                " matched multiple project roots: " + (inner_ / "plan.md").string() + ", " +
                (outer_ / "plan.md").string());
}

TEST_F(MarkdownReferenceTest, ProjectPrefixedReferenceMustExist) {
  auto result = resolve_project_markdown_references(doc_, "see proj/plan.md");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(),
            "project-prefixed markdown reference `proj/plan.md` from " + doc_.string() +
                " did not resolve to an existing file (first candidate: " + (inner_ / "plan.md").string() + ")");
  fs::path plan = write("other/proj/plan.md");
  EXPECT_EQ(resolve_project_markdown_references(doc_, "see proj/plan.md").value(), std::optional<fs::path>(plan));
}

TEST_F(MarkdownReferenceTest, SelfReferenceIsSkippedAndAMissingNameGivesWhereToCreateIt) {
  auto result = resolve_project_markdown_references(doc_, "this notes/doc.md and (ignored.md). then new.md");
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, std::optional<fs::path>(inner_ / "new.md"));
  EXPECT_EQ(resolve_project_markdown_references(doc_, "no references here").value(), std::optional<fs::path>());
}

}  // namespace
}  // namespace tavrin::document
