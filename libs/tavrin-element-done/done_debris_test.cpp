#include "tavrin-element-done/done_debris.hpp"

#include <gtest/gtest.h>

namespace tavrin::done {
namespace {

const std::string kHead =
    "<!-- agent:done -->\n- 2025-03-14 [#ab12] Fix login\n- 2025-03-14 [#zz99] Shipped the login fix for all "
    "users\n<!-- /agent:done -->\n";

TEST(DoneDebris, CutsOnlyProvablyRedundantTails) {
  EXPECT_FALSE(prune_terminal_done_debris(kHead));
  EXPECT_FALSE(prune_terminal_done_debris(kHead + "\n\n"));
  const std::pair<const char*, std::optional<std::size_t>> cases[] = {
      {"- 2025-03-14 [#ab12] Fix login\n", 1},
      {"- [x]\n\xF0\x9F\x9A\xA7[ ]\n", 2},
      {"~~auto-struck: do #ab12~~", 1},
      {"0123abcd\n123e4567-e89b-12d3-a456-426614174000\n", 2},
      {"Fix login\n", std::nullopt},
      {"~~Shipped the login fix for all users~~\n", 1},
      {"- [x]\n## Notes\n", std::nullopt},
      {"\n- [x]\n\n", 3},
  };
  for (const auto& [tail, removed] : cases) {
    const auto cut = prune_terminal_done_debris(kHead + tail);
    if (!removed) {
      EXPECT_FALSE(cut) << tail;
      continue;
    }
    ASSERT_TRUE(cut) << tail;
    EXPECT_EQ(cut->kept, kHead);
    EXPECT_EQ(cut->removed_line_count, *removed) << tail;
  }
}

TEST(DoneDebris, IgnoresMarkersInCode) {
  const std::string text = kHead + "```\n<!-- /agent:done -->\n```\n- [x]\n";
  const auto cut = prune_terminal_done_debris(text);
  EXPECT_FALSE(cut);  // the fence lines are not redundant, and the fenced marker does not move the cut
}

}  // namespace
}  // namespace tavrin::done
