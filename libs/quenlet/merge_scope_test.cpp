#include "quenlet/merge_scope.hpp"

#include <gtest/gtest.h>

namespace quenlet {
namespace {

TEST(MergeScope, ContainsWholeComponentsAndSingleEntries) {
  MergeScope exchange_only;
  exchange_only.components.insert("exchange");

  MergeScope one_entry;
  one_entry.entries.insert({"backlog", "a"});

  // Keys that concatenate to the same bytes must stay apart.
  MergeScope split;
  split.entries.insert({"ab", "c"});

  const MergeScope empty;

  struct Case {
    const MergeScope* scope;
    std::string_view name;
    std::string_view key;
    bool expected;
  };
  const Case cases[] = {
      {&exchange_only, "exchange", "anything", true},
      {&exchange_only, "exchange", "", true},
      {&exchange_only, "backlog", "anything", false},
      {&exchange_only, "Exchange", "x", false},
      {&one_entry, "backlog", "a", true},
      {&one_entry, "backlog", "b", false},
      {&one_entry, "exchange", "a", false},
      {&one_entry, "backlog", "A", false},
      {&split, "ab", "c", true},
      {&split, "a", "bc", false},
      {&empty, "exchange", "a", false},
      {&empty, "", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.scope->contains(c.name, c.key), c.expected) << c.name << " / " << c.key;
  }
}

}  // namespace
}  // namespace quenlet
