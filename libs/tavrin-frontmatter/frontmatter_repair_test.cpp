#include "tavrin-frontmatter/frontmatter_repair.hpp"

#include <gtest/gtest.h>

#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::frontmatter {
namespace {

TEST(FrontmatterRepair, RepairsTabsAndStrayFences) {
  struct Case {
    std::string text;
    std::optional<std::string> repaired;
  };
  const Case cases[] = {
      {"---\ntavrin_stream:\n\tinterval: 5\n---\nbody\n", "---\ntavrin_stream:\n  interval: 5\n\n---\nbody\n"},
      {"---\nenv:\n\t\t A:\tx\n---\n", "---\nenv:\n     A:\tx\n\n---\n"},
      {"---\ntavrin_stream:\n  interval: 5\n  ---\nmodel: m\n---\nb",
       "---\ntavrin_stream:\n  interval: 5\nmodel: m\n\n---\nb"},
      // Reads already (tabs inside values): untouched.
      {"---\nagent: \"a\\tb\"\nmodel: x\ty\n---\n", std::nullopt},
      // Broken in another way: untouched.
      {"---\nagent: 'unclosed\n---\n", std::nullopt},
      // A CRLF block keeps its line ends.
      {"---\r\ntavrin_stream:\r\n\tinterval: 5\r\n---\r\nbody\r\n",
       "---\r\ntavrin_stream:\r\n  interval: 5\r\n\r\n---\r\nbody\r\n"},
      {"---\r\ntavrin_stream:\r\n  interval: 5\r\n  ---\r\nmodel: m\r\n---\r\nb",
       "---\r\ntavrin_stream:\r\n  interval: 5\r\nmodel: m\r\n\r\n---\r\nb"},
      // No frontmatter at all reads fine.
      {"plain\n", std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = repair_malformed_frontmatter(c.text);
    EXPECT_EQ(r, c.repaired) << c.text;
    if (r) {
      EXPECT_TRUE(parse_document_frontmatter(*r).has_value()) << *r;
      EXPECT_EQ(repair_malformed_frontmatter(*r), std::nullopt);
    }
  }
}

TEST(FrontmatterRepair, TabBeforeAFenceBecomesBlanksFirst) {
  // "\t---" is not a stray fence: its tab becomes two blanks and the line
  // stays (here it continues the plain text of agent).
  EXPECT_EQ(repair_malformed_frontmatter("---\nagent: a\n\t---\n---\n"), "---\nagent: a\n  ---\n\n---\n");
}

}  // namespace
}  // namespace tavrin::frontmatter
