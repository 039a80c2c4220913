#include "tavrin-document/tracked_components.hpp"

#include <gtest/gtest.h>

#include "tavrin-document-services/document_services.hpp"

namespace tavrin::document {
namespace {

const DocumentServices kServices = default_document_services();

std::string comp(std::string name, std::string content) {
  return "<!-- agent:" + name + " -->\n" + content + "<!-- /agent:" + name + " -->\n";
}

TEST(SyncTrackedComponentContents, CopiesFirstWorkListsOnly) {
  struct Case {
    std::string name, target, source, expected;
  };
  const Case cases[] = {
      {"source lacks queue", comp("queue", "t\n"), "x\n", comp("queue", "t\n")},
      {"target lacks queue", "x\n", comp("queue", "s\n"), "x\n"},
      {"first backlog only", comp("backlog", "t1\n") + comp("backlog", "t2\n"),
       comp("backlog", "s1\n") + comp("backlog", "s2\n"), comp("backlog", "s1\n") + comp("backlog", "t2\n")},
      {"backlog and pending by name", comp("pending", "tp\n") + "mid\n" + comp("backlog", "tb\n"),
       comp("backlog", "sb\n") + comp("pending", "sp\n"), comp("pending", "sp\n") + "mid\n" + comp("backlog", "sb\n")},
      {"other components untouched", comp("status", "t\n") + comp("queue", "t\n"),
       comp("status", "s\n") + comp("queue", "s\n"), comp("status", "t\n") + comp("queue", "s\n")},
      {"unparsable source", comp("queue", "t\n"), "<!-- agent:queue -->\n", comp("queue", "t\n")},
  };
  for (const auto& c : cases) EXPECT_EQ(sync_tracked_component_contents(c.target, c.source, kServices), c.expected) << c.name;
}

TEST(RetargetInProgressMarkers, SplicesEveryTrackedList) {
  // Stand-in retargeter: upper-cases bodies that contain an id of the set.
  auto retarget = [](std::string_view body, const std::set<std::string>& ids) {
    std::string out(body);
    for (const auto& id : ids)
      if (out.find(id) != std::string::npos) {
        for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return std::pair<std::string, bool>(out, true);
      }
    return std::pair<std::string, bool>(out, false);
  };
  std::string text = comp("review", "r a1\n") + comp("queue", "q a1\n") + comp("pending", "p a1 longer\n");
  auto [out, changed] = *retarget_in_progress_markers_in_tracked_components(text, {"a1"}, kServices, retarget);
  EXPECT_TRUE(changed);
  EXPECT_EQ(out, comp("review", "R A1\n") + comp("queue", "q a1\n") + comp("pending", "P A1 LONGER\n"));
  auto same = *retarget_in_progress_markers_in_tracked_components(text, {"zz"}, kServices, retarget);
  EXPECT_FALSE(same.second);
  EXPECT_FALSE(retarget_in_progress_markers_in_tracked_components("<!-- agent:x -->", {}, kServices, retarget));
}

TEST(GroupSingletonComponents, GroupsByKind) {
  auto groups = *group_singleton_components(comp("backlog", "") + comp("notes", "") + comp("pending", ""), kServices);
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_EQ(groups["backlog"].size(), 2u);
  EXPECT_EQ(groups["backlog"][1].name, "pending");
  EXPECT_TRUE(group_singleton_components("text\n", kServices)->empty());
  EXPECT_FALSE(group_singleton_components("<!-- /agent:x -->", kServices));
}

}  // namespace
}  // namespace tavrin::document
