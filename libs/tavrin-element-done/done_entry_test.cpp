#include "tavrin-element-done/done_entry.hpp"

#include <gtest/gtest.h>

namespace tavrin::done {
namespace {

TEST(DoneEntry, RendersLinesAndReadsIds) {
  EXPECT_EQ(render_done_entry("2025-03-14", "k3x9", "Fix login", ""), "- 2025-03-14 [#k3x9] Fix login\n");
  EXPECT_EQ(render_done_entry("d", "a", "t", "  - sub step\n  note"), "- d [#a] t\n  - sub step\n  note\n");
  EXPECT_EQ(done_entry_ids("  * [x] [#AB12] done thing\n- 2025-01-01 [#cd34] x\n- [#e_f] y\n1. [#gh56] z\n"),
            (std::set<std::string>{"ab12", "cd34"}));
}

TEST(DoneEntry, InsertsTheDoneComponentAfterTheLastList) {
  const std::string doc =
      "<!-- agent:backlog -->\n<!-- /agent:backlog -->\ntext\n<!-- agent:review -->\n<!-- /agent:review -->\nend\n";
  EXPECT_EQ(*ensure_done_component(doc),
            "<!-- agent:backlog -->\n<!-- /agent:backlog -->\ntext\n<!-- agent:review -->\n<!-- /agent:review "
            "-->\n\n## Completed / Reaped\n\n<!-- agent:done -->\n<!-- /agent:done -->\nend\n");
  EXPECT_EQ(ensure_done_component("plain\n").error().message(), "failed to insert agent:done component");
}

TEST(DoneEntry, TakesEntriesWithTheirBlocks) {
  auto taken = take_done_archive_entry("- [x] [#K3M9] Ship it\n  detail\n\n- 2025 [#b] other\n", "#k3m9");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->text, "Ship it");
  EXPECT_EQ(taken->continuation, "  detail\n\n");
  EXPECT_EQ(taken->remaining, "- 2025 [#b] other\n");
  taken = take_done_archive_entry("- d [#a] one\n- [#a b] x\n- d [#a] two\ntrailing\n", "a");
  EXPECT_EQ(taken->text, "two");
  EXPECT_EQ(taken->remaining, "");
  EXPECT_EQ(take_done_archive_entry("text\n", "zz").error().message(), "id not found in done archive: zz");
  EXPECT_EQ(take_done_archive_entry("text\n", "#").error().message(), "reopened done id must not be empty");
}

}  // namespace
}  // namespace tavrin::done
