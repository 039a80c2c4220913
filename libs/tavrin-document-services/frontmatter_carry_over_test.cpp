#include "tavrin-document-services/frontmatter_carry_over.hpp"

#include <gtest/gtest.h>

namespace tavrin::document {
namespace {

using Keys = std::set<std::string>;

TEST(FrontmatterTopLevelKeys, ReadsTheBlockAtTheStart) {
  struct Case {
    const char* text;
    Keys expected;
  };
  const Case cases[] = {
      {"---\nb: 1\na: x\nnested:\n  inner: 2\n---\nbody", {"a", "b", "nested"}},
      {"---\nz: 1\n----\nbody", {"z"}},              // the first "\n---" ends the block
      {"\n---\na: 1\n---\n", {}},                     // a blank line before the fence
      {"---\na: 1\n", {}},                            // never closed
      {"---\n- a\n- b\n---\n", {}},                   // not a mapping
      {"---\n: [\n---\n", {}},                        // does not read
      {"---\n---\n", {}},                             // empty
      {"---\n!tag k: 1\n\"7\": q\n7: n\ntrue: b\n~: x\n? [a]\n: y\n---\n", {"7", "k"}},
      {"---\n!m {a: 1}\n---\n", {}},                  // a tagged mapping is not a mapping
      {"--- \na: 1\n---\n", {}},
      {"---\r\nb: 1\r\na: x\r\n---\r\nbody", {"a", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(frontmatter_top_level_keys(c.text), c.expected) << c.text;
}

TEST(DroppedFrontmatterKeys, ReportsKeysLostAgainstReferenceAndLive) {
  const std::string reference = "---\nagent: c\ntavrin_session: s\nmodel: m\n---\nbody";
  const std::string live = "---\nagent: c\ntavrin_session: s\nmodel: m\nextra: e\n---\nlive body";
  EXPECT_EQ(dropped_frontmatter_keys(reference, reference, live), std::vector<std::string>{});
  EXPECT_EQ(dropped_frontmatter_keys("---\ntavrin_session: s\n---\nbody", reference, live),
            (std::vector<std::string>{"agent", "model"}));
  // A key only the live text has is not reported, nor one the operator removed.
  EXPECT_EQ(dropped_frontmatter_keys("body only", reference, "---\nagent: c\nextra: e\n---\n"),
            std::vector<std::string>{"agent"});
}

TEST(GraftFrontmatter, CarriesTheSourceBlock) {
  struct Case {
    const char* target;
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {"---\nold: 1\n---\nbody\n", "---\nnew: 2\nkeep: 3\n---\nlive\n", "---\nnew: 2\nkeep: 3\n---\nbody\n"},
      {"no block\n", "---\nnew: 2\n---\nlive\n", "---\nnew: 2\n---\nno block\n"},
      {"---\nold: 1\n---\nbody\n", "plain live\n", "---\nold: 1\n---\nbody\n"},
      {"---\nold: 1\n---\nbody\n", "---\nnever closed\n", "---\nold: 1\n---\nbody\n"},
      {"---\nunterminated target\n", "---\nnew: 2\n---\n", "---\nnew: 2\n---\n---\nunterminated target\n"},
      {"---\nold: 1\n---", "---\nnew: 2\n---", "---\nnew: 2\n---\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(graft_frontmatter(c.target, c.source), c.expected) << c.target;
}

}  // namespace
}  // namespace tavrin::document
