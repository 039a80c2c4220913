#include "tavrin-document-realtime/write_policy.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavrin::document_realtime {
namespace {

TEST(AppendsNonHeadingText, Table) {
  struct Case {
    std::string earlier;
    std::string later;
    bool expected;
  };
  const std::string base = "\u276F ask\n";
  std::vector<Case> cases = {
      {base, base, false},
      {base, base + "  \n\t", false},
      {base, base + "## Assistant\n", false},
      {base, base + "## Assistant continued", true},
      {base, base + "\n### Re: answer\n", false},
      {base, base + "#### Re: answer", false},
      {base, base + "##### Re: answer", true},
      {base, base + "ok", true},
      {base, "x" + base + "more", false},
      {base + "tail", base, false},
      {"", "follow-up", true},
  };
  for (const auto& c : cases) EXPECT_EQ(appends_non_heading_text(c.earlier, c.later), c.expected) << c.later;
}

}  // namespace
}  // namespace tavrin::document_realtime
