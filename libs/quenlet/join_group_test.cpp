#include "quenlet/join_group.hpp"

#include <gtest/gtest.h>

namespace quenlet {
namespace {

const JoinGroupKey kGroup{1, "a7", 0, 0};

TEST(JoinGroupMap, MaximumJoinPerGroup) {
  struct Case {
    std::uint8_t initial;
    std::uint8_t incoming;
    std::uint8_t expected;
  };
  const Case cases[] = {{4, 1, 4}, {1, 4, 4}, {3, 3, 3}, {0, 254, 254}};
  for (const Case& c : cases) {
    LevelGroupMap groups = level_group_map_new();
    ASSERT_TRUE(groups.create(kGroup, c.initial));
    ASSERT_TRUE(groups.join(kGroup, c.incoming));
    EXPECT_EQ(groups.get(kGroup), c.expected) << int(c.initial) << " joined with " << int(c.incoming);
  }
}

TEST(JoinGroupMap, KeysDifferingInAnyPartAreSeparateGroups) {
  LevelGroupMap groups = level_group_map_new();
  const JoinGroupKey keys[] = {kGroup, {1, "a7", 1, 0}, {1, "a7", 0, 1}, {2, "a7", 0, 0}, {1, "a8", 0, 0}};
  for (const JoinGroupKey& key : keys) ASSERT_TRUE(groups.create(key, 1));
  ASSERT_TRUE(groups.join(keys[1], 5));
  EXPECT_EQ(groups.get(keys[1]), 5);
  for (const JoinGroupKey& key : {keys[0], keys[2], keys[3], keys[4]}) EXPECT_EQ(groups.get(key), 1);
}

TEST(JoinGroupMap, UnknownKeysAndRepeatedCreation) {
  LevelGroupMap groups = level_group_map_new();
  EXPECT_EQ(groups.get(kGroup), std::nullopt);
  EXPECT_FALSE(groups.join(kGroup, 3));
  EXPECT_EQ(groups.get(kGroup), std::nullopt);

  ASSERT_TRUE(groups.create(kGroup, 2));
  ASSERT_TRUE(groups.join(kGroup, 6));
  // A second creation never replaces a level already joined upwards.
  EXPECT_FALSE(groups.create(kGroup, 1));
  EXPECT_EQ(groups.get(kGroup), 6);
}

TEST(JoinGroupMap, JoiningALevelNotHigherInvalidatesNothing) {
  LevelGroupMap groups = level_group_map_new();
  ASSERT_TRUE(groups.create(kGroup, 2));
  int runs = 0;
  auto reader = groups.context().new_slot<int>([&](const ThreadSafeContext&) {
    ++runs;
    return static_cast<int>(*groups.get(kGroup));
  });
  EXPECT_EQ(groups.context().get_slot(reader), 2);
  groups.join(kGroup, 2);
  groups.join(kGroup, 1);
  EXPECT_FALSE(groups.context().is_slot_stale(reader.id));
  groups.join(kGroup, 3);
  EXPECT_EQ(groups.context().get_slot(reader), 3);
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace quenlet
