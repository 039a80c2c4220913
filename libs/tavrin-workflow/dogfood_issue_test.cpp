#include "tavrin-workflow/dogfood_issue.hpp"

#include <gtest/gtest.h>

namespace tavrin::workflow {
namespace {

TEST(ClassifyDogfoodIssue, FirstMatchingClassWins) {
  struct Case {
    std::string_view text;
    std::string_view issue_class;
  };
  const Case cases[] = {
      {"refusing: Open Cycle still pending", "open_cycle_wedge"},
      {"open_cycle timed out", "open_cycle_wedge"},
      {"connect: Resource temporarily unavailable (os error 11)", "dependency_unavailable"},
      {"controller request TIMED OUT after 5s", "terminal_timeout"},
      {"closeout interrupted: projection stale", "interrupted_closeout"},
      {"failed to load projection", "projection_failure"},
      {"failed to parse components", "terminal_failure"},
      {"", "terminal_failure"},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_dogfood_issue(c.text), c.issue_class) << c.text;
}

}  // namespace
}  // namespace tavrin::workflow
