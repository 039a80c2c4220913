#include "tavrin-frontmatter-io/frontmatter_io.hpp"

#include <gtest/gtest.h>

#include <map>

#include "tavrin-frontmatter-io/test_support.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::frontmatter {
namespace {

using testing::slurp;
using testing::TempDir;

struct Notices {
  std::vector<std::string> lines;
  NoticeSink sink() {
    return [this](std::string_view l) { lines.emplace_back(l); };
  }
};

TEST(SessionUuid, IsVersionFour) {
  std::string id = new_session_uuid();
  ASSERT_EQ(id.size(), 36u);
  EXPECT_EQ(id[14], '4');
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos);
  auto ensured = ensure_frontmatter_session_id("body");
  ASSERT_TRUE(ensured);
  EXPECT_EQ(frontmatter_session_id(ensured->text), ensured->session_id);
}

TEST(PatchReporting, PrintsOneLinePerSkippedKey) {
  Notices n;
  auto text = apply_frontmatter_patch_reporting("body", "agent: x\nlinks: []\n", n.sink());
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "---\nagent: x\n---\nbody");
  EXPECT_EQ(n.lines, std::vector<std::string>{"[frontmatter] ignoring unknown patch field: links"});
}

TEST(RepairOnDisk, RewritesOnceAndReportsWriteFailures) {
  std::map<std::string, std::string> disk{{"/d.md", "---\ntavrin_stream:\n\tinterval: 5\n---\nbody\n"}};
  std::vector<std::string> labels;
  DocumentIo io;
  io.read_authoritative = [&](const std::filesystem::path& p, std::string_view label) -> Result<std::string> {
    labels.emplace_back(label);
    auto it = disk.find(p.string());
    if (it == disk.end()) return fail("missing");
    return it->second;
  };
  io.write_serialized = [&](const std::filesystem::path& p, std::string_view text) -> Status {
    disk[p.string()] = std::string(text);
    return {};
  };
  Notices n;
  EXPECT_EQ(repair_document_frontmatter_on_disk("/d.md", io, n.sink()).value(), true);
  EXPECT_EQ(disk["/d.md"], "---\ntavrin_stream:\n  interval: 5\n\n---\nbody\n");
  EXPECT_EQ(n.lines, std::vector<std::string>{
                         "[tavrin] repaired malformed frontmatter in /d.md (tabs/stray fence) before startup"});
  EXPECT_EQ(repair_document_frontmatter_on_disk("/d.md", io, n.sink()).value(), false);
  EXPECT_EQ(repair_document_frontmatter_on_disk("/missing.md", io, n.sink()).value(), false);
  EXPECT_EQ(labels[0], "repair_document_frontmatter_on_disk");

  disk["/e.md"] = "---\n\tagent: a\n---\n";
  io.write_serialized = [](const std::filesystem::path&, std::string_view) -> Status { return fail("disk full"); };
  auto failed = repair_document_frontmatter_on_disk("/e.md", io, n.sink());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "failed to persist repaired frontmatter /e.md");
  EXPECT_EQ(n.lines.size(), 1u);
}

TEST(SessionSet, FirstUseSameNameAndMove) {
  TempDir dir;
  auto path = dir.path() / ".tavrin/config.toml";
  Notices n;
  auto first = session_set_configuration("5", path, n.sink());
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->move_windows);
  auto again = session_set_configuration("5", path, n.sink());
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->move_windows);
  auto moved = session_set_configuration("6", path, n.sink());
  ASSERT_TRUE(moved);
  EXPECT_TRUE(moved->move_windows);
  EXPECT_EQ(moved->old_session, "5");
  EXPECT_EQ(n.lines, (std::vector<std::string>{"[config] updated tmux_session: (none) \u2192 5",
                                                "[session] configured tmux_session to '5' (was unset)",
                                                "[config] updated tmux_session: 5 \u2192 5",
                                                "[session] already configured to '5'",
                                                "[config] updated tmux_session: 5 \u2192 6"}));
  EXPECT_EQ(session_show_text(std::nullopt), "(auto-detect)\n");
  EXPECT_EQ(session_show_text("6"), "6\n");
}

TEST(SessionSet, BrokenConfigIsRefusedAndKept) {
  TempDir dir;
  auto path = dir.write(".tavrin/config.toml", "tmux_session = \n");
  Notices n;
  auto r = session_set_configuration("5", path, n.sink());
  ASSERT_FALSE(r);
  EXPECT_EQ(slurp(path), "tmux_session = \n");
}

}  // namespace
}  // namespace tavrin::frontmatter
