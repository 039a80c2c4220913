#include "tavrin-document-io/outline_command.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace tavrin::document {
namespace {

// A frontmatter split good enough for these tests: a leading "---" block up
// to the next "---" line; "bad" in it is a parse error.
Result<std::string> body_of(std::string_view text) {
  if (!text.starts_with("---\n")) return std::string(text);
  auto end = text.find("\n---\n", 3);
  if (end == std::string_view::npos) return fail("Unterminated frontmatter block");
  if (text.substr(0, end).find("bad") != std::string_view::npos) return fail("invalid frontmatter");
  return std::string(text.substr(end + 5));
}

class OutlineCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavrin-outline-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path write(std::string_view text) {
    fs::path p = dir_ / "doc.md";
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  fs::path dir_;
};

TEST_F(OutlineCommandTest, PrintsTableAndJsonOfTheBody) {
  auto doc = write("---\ntitle: x\n---\n## Plan\nabcd\n#### Deep\n");
  EXPECT_EQ(*outline_output(doc, true, body_of),
            "[{\"heading\":\"## Plan\",\"depth\":2,\"line\":1,\"lines\":2,\"tokens\":1},"
            "{\"heading\":\"#### Deep\",\"depth\":4,\"line\":3,\"lines\":2,\"tokens\":0}]\n");
  EXPECT_EQ(*outline_output(doc, false, body_of),
            "  Plan                                        2 lines  ~    1 tokens\n"
            "      Deep                                        2 lines  ~    0 tokens\n"
            "---\n"
            "Total                                       4 lines  ~    1 tokens\n");
}

TEST_F(OutlineCommandTest, ReportsMissingFileAndFrontmatterErrors) {
  auto missing = outline_output(dir_ / "nope.md", false, body_of);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().single_line(), "file not found: " + (dir_ / "nope.md").string());
  auto bad = outline_output(write("---\nbad: [\n---\n# x\n"), false, body_of);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().single_line(), "invalid frontmatter");
  auto folder = outline_output(dir_, false, body_of);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().message(), "outline_command_document: failed to resolve current document " + dir_.string());
}

}  // namespace
}  // namespace tavrin::document
