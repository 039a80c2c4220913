#include "tavrin-element/splice.hpp"

#include <gtest/gtest.h>

namespace tavrin::element {
namespace {

TEST(ReplaceByteRange, SplicesInsertsAndReplacesWhole) {
  std::string text = "<!-- agent:a -->\nold\n<!-- /agent:a -->\n";
  auto c = parse_components(text)->front();
  EXPECT_EQ(replace_byte_range(c.open_end, c.close_start, text, ""), "<!-- agent:a -->\n<!-- /agent:a -->\n");
  EXPECT_EQ(replace_byte_range(3, 3, "abcdef", "XY"), "abcXYdef");
  EXPECT_EQ(replace_byte_range(0, 6, "abcdef", "z"), "z");
  EXPECT_EQ(replace_byte_range(6, 6, "abcdef", "!"), "abcdef!");
}

TEST(ReplaceByteRangeDeathTest, MisuseIsACheckedStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(replace_byte_range(2, 1, "abc", ""), ::testing::ExitedWithCode(101), "replace_byte_range");
  EXPECT_EXIT(replace_byte_range(0, 9, "abc", ""), ::testing::ExitedWithCode(101), "outside text");
  EXPECT_EXIT(replace_byte_range(1, 2, "\u00e9", ""), ::testing::ExitedWithCode(101), "UTF-8");
}

TEST(ComponentPatchMode, PatchBeforeMode) {
  auto patch_of = [](std::string_view marker) {
    std::string text = std::string(marker) + "\n<!-- /agent:x -->\n";
    return component_patch_mode(parse_components(text)->front());
  };
  EXPECT_EQ(patch_of("<!-- agent:x patch=append mode=replace -->"), "append");
  EXPECT_EQ(patch_of("<!-- agent:x mode=replace -->"), "replace");
  EXPECT_EQ(patch_of("<!-- agent:x patch= -->"), std::nullopt);
  EXPECT_EQ(patch_of("<!-- agent:x -->"), std::nullopt);
}

TEST(StripDeprecatedPatchMode, Table) {
  struct Case {
    std::string input;
    std::string expected;
    bool notice;
  };
  std::vector<Case> cases = {
      {"<!-- agent:backlog patch=append max_lines=50 -->\n", "<!-- agent:backlog max_lines=50 -->\n", true},
      {"<!-- agent:pending mode=replace -->\n", "<!-- agent:pending -->\n", true},
      {"<!-- agent:backlog -->\n<!-- agent:exchange patch=append -->\n",
       "<!-- agent:backlog -->\n<!-- agent:exchange patch=append -->\n", false},
      {"<!-- agent:backlog patch patched=x -->\n", "<!-- agent:backlog patch patched=x -->\n", false},
      {"<!-- agent:backlog patch='a b' -->", "<!-- agent:backlog b' -->", true},
      {"```\n<!-- agent:backlog x=1 -->\n```\n<!-- agent:backlog patch=append -->\n",
       "```\n<!-- agent:backlog x=1 -->\n```\n<!-- agent:backlog patch=append -->\n", false},
      {"<!-- agent:backlog patch=a\n", "<!-- agent:backlog patch=a\n", false},
      {"<!-- agent:backlog-items patch=a -->", "<!-- agent:backlog-items patch=a -->", false},
      {"<!-- agent:backlog mode=x -->\n<!-- agent:pending patch=y -->\n",
       "<!-- agent:backlog -->\n<!-- agent:pending -->\n", true},
  };
  for (const auto& c : cases) {
    auto out = strip_deprecated_patch_mode_attributes_quietly(c.input);
    EXPECT_EQ(out.text, c.expected) << c.input;
    EXPECT_EQ(out.notice.has_value(), c.notice) << c.input;
  }
  EXPECT_EQ(*strip_deprecated_patch_mode_attributes_quietly("<!-- agent:pending mode=x -->").notice,
            "[deprecation] patch/mode attribute on agent:pending is deprecated and will be stripped \u2014 the "
            "binary owns backlog mutations via --pending-* flags");
}

TEST(ComponentNotFound, Message) {
  EXPECT_EQ(component_not_found("exchange").message(), "component 'exchange' not found");
}

}  // namespace
}  // namespace tavrin::element
