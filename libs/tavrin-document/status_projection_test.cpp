#include "tavrin-document/status_projection.hpp"

#include <gtest/gtest.h>

#include "tavrin-document-services/document_services.hpp"
#include "tavrin-document/test_component_scanner.hpp"

namespace tavrin::document {
namespace {

const DocumentServices kServices = default_document_services();
const TrackedListServices kLists = test_support::lists();

std::string comp(std::string name, std::string content) {
  return "<!-- agent:" + name + " -->\n" + content + "<!-- /agent:" + name + " -->\n";
}

TEST(StatusProjection, Table) {
  struct Case {
    std::string name;
    std::string text;
    std::optional<std::string> expected_status;  // new status content, or none
  };
  const std::string backlog = comp("backlog", "- [x] [#a1] done\n- [ ] no id\n- [/] [#b2] gated\n");
  const Case cases[] = {
      {"no status", backlog, std::nullopt},
      {"no lists", comp("status", "Top backlog item: #zz.\n"), std::nullopt},
      {"no hash after label", comp("status", "Top backlog item: none\n") + backlog, std::nullopt},
      {"hash with no id", comp("status", "Top backlog item: #!\n") + backlog, std::nullopt},
      {"already current", comp("status", "Top backlog item: #b2.\n") + backlog, std::nullopt},
      {"gated item becomes top", comp("status", "Now: Top backlog item: #a1. More  \n") + backlog,
       "Now: Top backlog item: #b2. More  \n"},
      {"nothing open", comp("status", "Top backlog item: #a1.\n") + comp("backlog", "- [x] [#a1] d\n- [ ] x\n"),
       "No open backlog items.\n"},
      {"pending supplies", comp("status", "Top backlog item: #a1.\n") + comp("backlog", "- [x] [#a1] d\n") +
                               comp("pending", "- [ ] [#p9] p\n"),
       "Top backlog item: #p9.\n"},
      {"dot inside text ends segment", comp("status", "Top backlog item: #a1 fix v1.2 now\n") + backlog,
       "Top backlog item: #b2. 2 now\n"},
      {"cr goes with blank suffix", comp("status", "Top backlog item: #a1.  \r\n") + backlog,
       "Top backlog item: #b2.\n"},
      {"cr stays after text", comp("status", "Top backlog item: #a1. x\r\n") + backlog,
       "Top backlog item: #b2. x\r\n"},
      {"id on a later line", comp("status", "Top backlog item:\nsee #a1\n") + backlog,
       "Top backlog item: #b2.\nsee #a1\n"},
  };
  for (const auto& c : cases) {
    auto result = status_projection(c.text, kServices, kLists);
    ASSERT_TRUE(result) << c.name;
    if (!c.expected_status) {
      EXPECT_EQ(*result, std::nullopt) << c.name;
      continue;
    }
    std::string rest = c.text.substr(c.text.find("<!-- /agent:status -->"));
    EXPECT_EQ(*result, std::optional<std::string>("<!-- agent:status -->\n" + *c.expected_status + rest)) << c.name;
  }
  auto bad = status_projection("<!-- agent:status -->\n", kServices, kLists);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "failed to parse components");
}

TEST(StripStaleSupervisorMarker, DropsOnlyWholeMarkerLinesInStatus) {
  const std::string marker = "\xf0\x9f\x94\xb4 (restart/recycle your supervisor)";
  EXPECT_EQ(*strip_stale_supervisor_marker(comp("status", "a\n  " + marker + " \nb\n"), kServices),
            std::optional<std::string>(comp("status", "a\nb\n")));
  EXPECT_EQ(*strip_stale_supervisor_marker(comp("status", "see " + marker + "\n"), kServices), std::nullopt);
  EXPECT_EQ(*strip_stale_supervisor_marker(marker + "\n" + comp("status", "a\n"), kServices), std::nullopt);
  EXPECT_FALSE(strip_stale_supervisor_marker("<!-- /agent:status -->", kServices));
}

TEST(TrackedItemQueries, Table) {
  std::string doc = comp("review", "- [x] [#ab12] shipped\n- [/] [#CD34] waiting\n") +
                    comp("backlog", "- [ ] open without id\n- [ ] [#AB12] again\n") + comp("Review", "- [ ] [#zz] x\n");
  EXPECT_EQ(collect_tracked_items(doc, kServices, kLists), (std::vector<std::string>{"CD34", "", "AB12"}));
  EXPECT_EQ(open_review_item_ids(doc, kServices, kLists), (std::unordered_set<std::string>{"cd34"}));
  EXPECT_EQ(sole_open_review_item_id(doc, kServices, kLists), std::optional<std::string>("CD34"));
  EXPECT_TRUE(any_tracked_item_done(doc, kServices, kLists));
  std::string two = comp("review", "- [ ] [#a] x\n") + comp("review", "- [ ] [#b] y\n");
  EXPECT_EQ(sole_open_review_item_id(two, kServices, kLists), std::nullopt);
  std::string broken = "<!-- agent:review -->\n- [x] [#a] x\n";
  EXPECT_TRUE(collect_tracked_items(broken, kServices, kLists).empty());
  EXPECT_TRUE(open_review_item_ids(broken, kServices, kLists).empty());
  EXPECT_EQ(sole_open_review_item_id(broken, kServices, kLists), std::nullopt);
  EXPECT_FALSE(any_tracked_item_done(broken, kServices, kLists));
}

}  // namespace
}  // namespace tavrin::document
