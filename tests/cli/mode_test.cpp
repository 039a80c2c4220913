// `tavrin mode`: showing and setting a document's format and write strategy.

#include <gtest/gtest.h>

#include "cli_harness.hpp"

namespace tavrin::cli_test {
namespace {

TEST(Mode, ShowsEffectiveValues) {
  struct Case {
    const char* name;
    const char* document;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"no keys", "# Plain\n", "format: template\nwrite: crdt\n", ""},
      {"explicit", "---\ntavrin_format: inline\ntavrin_write: merge\n---\nbody\n", "format: inline\nwrite: merge\n", ""},
      {"deprecated append", "---\nmode: append\n---\nbody\n", "format: inline\nwrite: crdt\n",
       "note: deprecated tavrin_mode=append is present; migrate to tavrin_format + tavrin_write\n"},
      {"format wins", "---\ntavrin_format: template\ntavrin_mode: append\n---\n", "format: template\nwrite: crdt\n",
       "note: deprecated tavrin_mode=append is present; migrate to tavrin_format + tavrin_write\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.write(".tavrin/.keep", "");
    box.write("doc.md", c.document);
    auto run = box.run({"mode", "doc.md"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(box.read("doc.md"), c.document);
  }
}

TEST(Mode, SetRewritesOnlyTheFrontmatter) {
  Sandbox box;
  box.write(".tavrin/.keep", "");
  const std::string body = "# Notes\n\n## User\n\nhello\r\n\n```\n---\n```\n";
  box.write("doc.md", "---\ntavrin_session: abc\nmode: append\ntavrin_write: merge\n---\n" + body);

  auto to_template = box.run({"mode", "doc.md", "--set", "stream"});
  EXPECT_EQ(to_template.status, 0) << to_template.err;
  EXPECT_EQ(to_template.out, "");
  EXPECT_EQ(to_template.err, "set tavrin_format=template, tavrin_write=crdt in doc.md\n");
  EXPECT_EQ(box.read("doc.md"),
            "---\ntavrin_session: abc\ntavrin_format: template\ntavrin_write: crdt\n---\n" + body);

  auto to_append = box.run({"mode", "doc.md", "--set", "append"});
  EXPECT_EQ(to_append.status, 0) << to_append.err;
  EXPECT_EQ(to_append.err, "set tavrin_format=inline, tavrin_write=crdt in doc.md\n");
  EXPECT_EQ(box.read("doc.md"), "---\ntavrin_session: abc\ntavrin_format: inline\ntavrin_write: crdt\n---\n" + body);
  EXPECT_EQ(box.run({"mode", "doc.md"}).out, "format: inline\nwrite: crdt\n");
}

TEST(Mode, Failures) {
  Sandbox box;
  box.write(".tavrin/.keep", "");
  const std::string broken = "---\nno_mcp: yes\n---\nbody\n";
  box.write("broken.md", broken);
  box.write("doc.md", "# Doc\n");

  auto missing = box.run({"mode", "nope.md"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "Error: file not found: nope.md\n");

  auto invalid = box.run({"mode", "doc.md", "--set", "Template"});
  EXPECT_EQ(invalid.status, 1);
  EXPECT_EQ(invalid.err, "Error: invalid mode: Template (expected 'append', 'template', or 'stream')\n");
  EXPECT_EQ(box.read("doc.md"), "# Doc\n");

  for (auto args : {std::vector<std::string>{"mode", "broken.md"},
                    std::vector<std::string>{"mode", "broken.md", "--set", "template"}}) {
    auto run = box.run(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("Error: ")) << run.err;
    EXPECT_NE(run.err.find("a boolean"), std::string::npos) << run.err;
    EXPECT_EQ(box.read("broken.md"), broken);
  }

  box.write("dir.md/.keep", "");
  auto folder = box.run({"mode", "dir.md"});
  EXPECT_EQ(folder.status, 1);
  EXPECT_TRUE(folder.err.starts_with("Error: failed to resolve dir.md\n")) << folder.err;
}

}  // namespace
}  // namespace tavrin::cli_test
