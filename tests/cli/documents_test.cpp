// Reading commands end to end: outline and the archive index.

#include <gtest/gtest.h>

#include "cli_harness.hpp"

namespace tavrin::cli_test {
namespace {

const char* kDocument =
    "---\nsession: abc\n---\n# Title\n\nSome text here.\n\n## Part two\n\n- item\n";

TEST(Outline, TextAndJson) {
  Sandbox box;
  box.write(".tavrin/.keep", "");
  box.write("doc.md", kDocument);
  auto text = box.run({"outline", "doc.md"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out,
            "Title                                       4 lines  ~    5 tokens\n"
            "  Part two                                    4 lines  ~    2 tokens\n"
            "---\n"
            "Total                                       8 lines  ~    7 tokens\n");
  auto json = box.run({"outline", "doc.md", "--json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out,
            "[{\"heading\":\"# Title\",\"depth\":1,\"line\":1,\"lines\":4,\"tokens\":5},"
            "{\"heading\":\"## Part two\",\"depth\":2,\"line\":5,\"lines\":4,\"tokens\":2}]\n");
  auto missing = box.run({"outline", "nope.md"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.err.starts_with("Error: ")) << missing.err;
}

TEST(ArchiveIndex, EmptyProjectAndSearchSelectors) {
  Sandbox box;
  box.write(".tavrin/.keep", "");
  box.write("doc.md", kDocument);
  auto index = box.run({"archive-index", "doc.md"});
  EXPECT_EQ(index.status, 0) << index.err;
  EXPECT_EQ(index.out, "0 archive(s) indexed into " + (fs::canonical(box.work()) / ".tavrin" / "archive-index.db").string() + "\n");
  EXPECT_TRUE(fs::exists(box.work() / ".tavrin" / "archive-index.db"));

  EXPECT_EQ(box.run({"archive-search", "doc.md", "--query", "text"}).out, "No archive hits.\n");
  auto json = box.run({"archive-search", "doc.md", "--session", "abc", "--json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.out, "[]\n");
  auto none = box.run({"archive-search", "doc.md"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "Error: archive-search requires --query, --id, or --session\n");
}

}  // namespace
}  // namespace tavrin::cli_test
