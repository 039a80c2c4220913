#include "dispatch/row_decisions.hpp"

#include <gtest/gtest.h>

namespace tavrin::commands::rows {
namespace {

using Kind = handlers::ResumeChoice::Kind;

TEST(RowDecisions, ResumeChoice) {
  EXPECT_EQ(resume_choice(true, std::string("abc")).kind, Kind::kFresh);
  EXPECT_EQ(resume_choice(false, std::string("   ")).kind, Kind::kNoId);
  EXPECT_EQ(resume_choice(false, std::nullopt).kind, Kind::kNoId);
  auto id = resume_choice(false, std::string(" abc\t"));
  EXPECT_EQ(id.kind, Kind::kId);
  EXPECT_EQ(id.id, "abc");
}

TEST(RowDecisions, SplitLists) {
  EXPECT_EQ(transfer_items("#a,b,, ##d "), (std::vector<std::string>{"a", "b", "", "d"}));
  EXPECT_EQ(callback_operations("compact,,summary"), (std::vector<std::string>{"compact", "", "summary"}));
  EXPECT_EQ(callback_operations(" compact "), (std::vector<std::string>{"compact"}));
}

TEST(RowDecisions, LayoutAndExtensions) {
  EXPECT_TRUE(layout_is_vertical("v"));
  EXPECT_TRUE(layout_is_vertical("vertical"));
  EXPECT_FALSE(layout_is_vertical("V"));
  EXPECT_FALSE(layout_is_vertical("stacked"));
  EXPECT_TRUE(has_extension("dir/notes.md"));
  EXPECT_FALSE(has_extension("notes"));
  EXPECT_FALSE(has_extension(".hidden"));
  EXPECT_FALSE(has_extension("a/.."));
}

TEST(RowDecisions, LossyText) {
  EXPECT_EQ(lossy_text("notes.md"), "notes.md");
  EXPECT_EQ(lossy_text("caf\xC3\xA9.md"), "caf\xC3\xA9.md");
  EXPECT_EQ(lossy_text("a\xFF.md"), "a\xEF\xBF\xBD.md");
}

}  // namespace
}  // namespace tavrin::commands::rows
