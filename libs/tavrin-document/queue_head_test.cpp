#include "tavrin-document/queue_head.hpp"

#include <gtest/gtest.h>

namespace tavrin::document {
namespace {

#define WIP "\xf0\x9f\x9a\xa7 "
#define PIN "\xf0\x9f\x93\x8c "

// Stand-in for the backlog code's token reader: "after=x,y" anywhere.
std::vector<std::string> after_tokens(std::string_view text) {
  std::vector<std::string> ids;
  auto at = text.find("after=");
  if (at == std::string_view::npos) return ids;
  std::string_view rest = text.substr(at + 6);
  rest = rest.substr(0, rest.find(' '));
  while (!rest.empty()) {
    auto comma = rest.find(',');
    ids.emplace_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return ids;
}

QueueHeadCandidate c(std::string text, std::optional<std::string> id = std::nullopt, bool eligible = true) {
  return {std::move(text), std::move(id), eligible};
}

TEST(SelectQueueHead, SelectionTable) {
  struct Case {
    std::string name;
    std::vector<QueueHeadCandidate> candidates;
    PrerequisiteMap prerequisites;
    bool toggled;
    std::set<std::string> skipped;
    QueueHeadSelection expected;
  };
  const Case cases[] = {
      {"untoggled ignores markers", {c("first"), c(WIP "second")}, {}, false, {}, {{"first"}, {}, false}},
      {"toggled without markers is normal", {c("first", "a"), c("second")}, {}, true, {}, {{"first"}, {}, false}},
      {"prerequisite first", {c(WIP "b after=a", "b"), c(WIP "a", "a")}, {}, true, {}, {{"a", "b after=a"}, {}, true}},
      {"missing prerequisite", {c(WIP "c", "c")}, {{"c", {"d"}}}, true, {}, {{"c"}, {"d"}, true}},
      {"cycle", {c(WIP "a after=b", "a"), c(WIP "b after=a", "b")}, {}, true, {}, {{"b after=a", "a after=b"}, {}, true}},
      {"skipped never normal head", {c("a", "a"), c("b", "b")}, {}, false, {"a"}, {{"b"}, {}, false}},
      {"blocked through another candidate",
       {c("c after=b", "c"), c("b after=a", "b", false), c("a", "a", false), c("d")},
       {}, false, {"a"}, {{"d"}, {}, false}},
      {"skipped non-candidate blocks nothing", {c("b", "b")}, {{"b", {"x"}}}, false, {"x"}, {{"b"}, {}, false}},
      {"ineligible passed over", {c("a", std::nullopt, false), c("b")}, {}, false, {}, {{"b"}, {}, false}},
      {"pins stay in heads", {c(WIP PIN "task", "t")}, {}, true, {}, {{PIN "task"}, {}, true}},
      {"id-less in-progress text picks its copies",
       {c(WIP "same"), c("other"), c("same")}, {}, true, {}, {{"same", "same"}, {}, true}},
      {"nothing selectable", {c("a", std::nullopt, false)}, {}, false, {}, {{}, {}, false}},
  };
  for (const auto& t : cases)
    EXPECT_EQ(select_queue_head_candidates(t.candidates, t.prerequisites, t.toggled, t.skipped, after_tokens), t.expected)
        << t.name;
}

}  // namespace
}  // namespace tavrin::document
