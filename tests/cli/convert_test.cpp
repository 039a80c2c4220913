// `tavrin convert`: moving a document between the append and template
// formats, or changing only its write strategy, and recording the result as
// the document's baseline.

#include <gtest/gtest.h>

#include "cli_harness.hpp"

namespace tavrin::cli_test {
namespace {

constexpr const char* kAppendBody = "# Notes\n\n## User\nhi\n\n## Assistant\nhello\n";

TEST(Convert, AppendToTemplateAndBack) {
  Sandbox box;
  box.write(".tavrin/.keep", "");
  box.write("doc.md", std::string("---\ntavrin_session: abc\nmode: append\n---\n") + kAppendBody);

  auto to_template = box.run({"convert", "doc.md"});
  ASSERT_EQ(to_template.status, 0) << to_template.err;
  EXPECT_EQ(to_template.out, "");
  EXPECT_EQ(to_template.err, "Converted doc.md to template mode\n");
  EXPECT_EQ(box.read("doc.md"),
            "---\ntavrin_session: abc\ntavrin_format: template\ntavrin_write: crdt\n---\n# Notes\n\n## Exchange\n\n"
            "<!-- agent:exchange -->\n## User\nhi\n\n## Assistant\nhello\n<!-- /agent:exchange -->\n");
  // The converted text is the new baseline, so the next turn does not take
  // the conversion for an edit.
  EXPECT_NE(box.read(".tavrin/logs/ops.log").find("document_baseline_checkpoint file="), std::string::npos);

  auto to_append = box.run({"convert", "doc.md", "--tavrin-format", "inline", "--tavrin-write", "merge"});
  ASSERT_EQ(to_append.status, 0) << to_append.err;
  EXPECT_EQ(to_append.err, "Converted doc.md to append mode\n");
  EXPECT_EQ(box.read("doc.md"), std::string("---\ntavrin_session: abc\ntavrin_format: inline\ntavrin_write: merge\n---\n") +
                                    kAppendBody);
}

TEST(Convert, WriteStrategyOnlyAndNothingToChange) {
  Sandbox box;
  box.write(".tavrin/.keep", "");
  const std::string body = "body\r\n<!-- agent:exchange -->\n<!-- /agent:exchange -->\n";
  box.write("doc.md", body);

  auto same = box.run({"convert", "doc.md"});
  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err, "Error: doc.md is already in template format with crdt write strategy\n");
  EXPECT_EQ(box.read("doc.md"), body);

  auto merge = box.run({"convert", "doc.md", "--tavrin-write", "merge"});
  ASSERT_EQ(merge.status, 0) << merge.err;
  EXPECT_EQ(merge.err, "Updated doc.md write strategy: crdt \u2192 merge\n");
  EXPECT_EQ(box.read("doc.md"), "---\ntavrin_format: template\ntavrin_write: merge\n---\n" + body);

  auto missing = box.run({"convert", "gone.md"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "Error: file not found: gone.md\n");
}

TEST(Convert, BaselineOfADocumentHoldingASecretIsStoredUnchangedAndPrivate) {
  Sandbox box;
  box.write(".tavrin/.keep", "");
  box.write("doc.md", std::string("---\nmode: append\n---\nkey sk-") + std::string(48, 'a') + "\n" + kAppendBody);
  fs::permissions(box.work() / ".tavrin", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);

  auto converted = box.run({"convert", "doc.md"});
  ASSERT_EQ(converted.status, 0) << converted.err;
  // The snapshot file mirrors the baseline: the converted document, byte for
  // byte, the key included.
  std::vector<fs::path> snapshots;
  for (const auto& entry : fs::directory_iterator(box.work() / ".tavrin/snapshots")) snapshots.push_back(entry.path());
  ASSERT_EQ(snapshots.size(), 1u);
  EXPECT_EQ(read_file(snapshots[0]).value_or("<missing>"), box.read("doc.md"));

  const auto mode_of = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; };
  const fs::perms owner_rw = fs::perms::owner_read | fs::perms::owner_write;
  EXPECT_EQ(mode_of(box.work() / ".tavrin"), fs::perms::owner_all);
  EXPECT_EQ(mode_of(box.work() / ".tavrin/state.db"), owner_rw);
  EXPECT_EQ(mode_of(snapshots[0]), owner_rw);
}

}  // namespace
}  // namespace tavrin::cli_test
