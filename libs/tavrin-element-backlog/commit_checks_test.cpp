#include "tavrin-element-backlog/commit_checks.hpp"

#include <gtest/gtest.h>

namespace tavrin::backlog {
namespace {

std::string component(std::string_view name, std::string_view body) {
  return "<!-- agent:" + std::string(name) + " -->\n" + std::string(body) + "<!-- /agent:" + std::string(name) + " -->\n";
}

TEST(ReintroducedReapedIds, OpenTrackedItemsNamedInTheSet) {
  struct Case {
    const char* name;
    std::string document;
    std::set<std::string> reaped;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"open in backlog and review, listed once",
       component("backlog", "- [ ] [#a2] again\n") + component("review", "- [ ] [#a2] again\n"), {"a2"}, {"a2"}},
      {"done items are not reported", component("backlog", "- [x] [#a2] finished\n"), {"a2"}, {}},
      {"sorted by bytes, not by document order",
       component("pending", "- [ ] [#b7] later\n") + component("icebox", "- [ ] [#a2] earlier\n"), {"a2", "b7"},
       {"a2", "b7"}},
      {"gated and in-progress items count as open",
       component("backlog", "- [/release] [#g1] gated\n- [ ] \xF0\x9F\x9A\xA7 [#p1] working\n"), {"g1", "p1"},
       {"g1", "p1"}},
      {"ids outside the set are ignored", component("backlog", "- [ ] [#c3] other\n"), {"a2"}, {}},
      {"items without an id are ignored", component("backlog", "- [ ] no tag\n"), {""}, {}},
      {"other components are not tracked lists",
       component("exchange", "- [ ] [#a2] quoted\n") + "- [ ] [#a2] loose line\n", {"a2"}, {}},
      {"an empty set needs no parse", "<!-- agent:backlog -->\n", {}, {}},
  };
  for (const Case& c : cases) {
    auto ids = reintroduced_reaped_ids(c.document, c.reaped);
    ASSERT_TRUE(ids.has_value()) << c.name;
    EXPECT_EQ(*ids, c.expected) << c.name;
  }
}

TEST(ReintroducedReapedIds, AComponentMarkupProblemIsTheError) {
  auto ids = reintroduced_reaped_ids("<!-- agent:backlog -->\n- [ ] [#a2] x\n", {"a2"});
  ASSERT_FALSE(ids.has_value());
  EXPECT_FALSE(ids.error().message().empty());
}

}  // namespace
}  // namespace tavrin::backlog
