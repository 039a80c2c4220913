#include "quenlet/thread_safe_reactive_family.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quenlet {
namespace {

using Family = ReactiveFamily<std::string, std::string>;

struct FamilyFixture : testing::Test {
  ThreadSafeContext ctx;
  Family family{ctx};
  std::uint64_t membership() { return ctx.get(family.membership_cell()); }
  std::uint64_t order() { return ctx.get(family.order_cell()); }
};

TEST_F(FamilyFixture, SetMemberAddsKeysAndAdvancesBothVersions) {
  family.set_member(ctx, "a", "1");
  EXPECT_EQ(family.get_member(ctx, "a"), "1");
  EXPECT_EQ(membership(), 1u);
  EXPECT_EQ(order(), 1u);
  family.set_member(ctx, "a", "1");  // equal: nothing changes
  family.set_member(ctx, "a", "2");  // changed value: versions stay
  EXPECT_EQ(family.get_member(ctx, "a"), "2");
  EXPECT_EQ(membership(), 1u);
  EXPECT_TRUE(family.insert_member(ctx, "b", "x"));
  EXPECT_FALSE(family.insert_member(ctx, "b", "y"));
  EXPECT_EQ(family.get_member(ctx, "b"), "y");
  EXPECT_EQ(family.keys(), (std::vector<std::string>{"a", "b"}));
  family.set_member(ctx, "", "empty key");
  EXPECT_EQ(family.get_member(ctx, ""), "empty key");
  EXPECT_FALSE(family.get_member(ctx, "A").has_value());
}

TEST_F(FamilyFixture, AbsentKeysAreTrackedOnlyThroughTheMembershipCell) {
  int get_runs = 0, contains_runs = 0;
  auto by_get = ctx.new_slot<bool>([&](const ThreadSafeContext& c) {
    ++get_runs;
    return family.get_member(c, "k").has_value();
  });
  auto by_contains = ctx.new_slot<bool>([&](const ThreadSafeContext& c) {
    ++contains_runs;
    return family.contains_key(c, "k");
  });
  EXPECT_FALSE(ctx.get_slot(by_get));
  EXPECT_FALSE(ctx.get_slot(by_contains));
  family.set_member(ctx, "other", "v");
  EXPECT_FALSE(ctx.is_slot_stale(by_get.id));
  EXPECT_TRUE(ctx.is_slot_stale(by_contains.id));
  family.set_member(ctx, "k", "v");
  EXPECT_FALSE(ctx.get_slot(by_get));  // never re-read: it read nothing
  EXPECT_TRUE(ctx.get_slot(by_contains));
  EXPECT_EQ(get_runs, 1);
}

TEST_F(FamilyFixture, MemberReadersAreInvalidatedByTheirMemberOnly) {
  family.set_member(ctx, "a", "1");
  family.set_member(ctx, "b", "2");
  auto read_a = ctx.new_slot<std::string>([&](const ThreadSafeContext& c) { return *family.get_member(c, "a"); });
  int ordered_runs = 0;
  auto ordered = ctx.new_slot<std::size_t>([&](const ThreadSafeContext& c) {
    ++ordered_runs;
    return family.ordered_keys(c).size();
  });
  EXPECT_EQ(ctx.get_slot(read_a), "1");
  EXPECT_EQ(ctx.get_slot(ordered), 2u);
  family.set_member(ctx, "b", "3");
  EXPECT_FALSE(ctx.is_slot_stale(read_a.id));
  EXPECT_FALSE(ctx.is_slot_stale(ordered.id));
  family.set_member(ctx, "a", "4");
  EXPECT_EQ(ctx.get_slot(read_a), "4");
  EXPECT_EQ(ordered_runs, 1);
}

TEST_F(FamilyFixture, MoveKeyReordersAndAdvancesOnlyTheOrderCell) {
  for (const char* k : {"a", "b", "c"}) family.set_member(ctx, k, "v");
  family.move_key(ctx, "c", 0);
  EXPECT_EQ(family.keys(), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(order(), 4u);
  EXPECT_EQ(membership(), 3u);
  family.move_key(ctx, "c", 99);
  EXPECT_EQ(family.keys(), (std::vector<std::string>{"a", "b", "c"}));
  family.move_key(ctx, "b", 1);         // already there
  family.move_key(ctx, "missing", 0);  // not a member
  EXPECT_EQ(order(), 5u);
}

TEST_F(FamilyFixture, RemoveKeyDeletesTheMemberCellAndInvalidatesItsReaders) {
  family.set_member(ctx, "a", "1");
  family.set_member(ctx, "b", "2");
  auto read_b = ctx.new_slot<std::string>([&](const ThreadSafeContext& c) {
    auto v = family.get_member(c, "b");
    return v ? *v : std::string("gone");
  });
  EXPECT_EQ(ctx.get_slot(read_b), "2");
  family.remove_key(ctx, "b");
  EXPECT_TRUE(ctx.is_slot_stale(read_b.id));
  EXPECT_EQ(ctx.get_slot(read_b), "gone");
  EXPECT_EQ(family.keys(), std::vector<std::string>{"a"});
  EXPECT_EQ(membership(), 3u);
  EXPECT_EQ(order(), 3u);
  family.remove_key(ctx, "b");  // absent: nothing
  EXPECT_EQ(membership(), 3u);
  family.set_member(ctx, "b", "again");
  EXPECT_EQ(family.keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(family.get_member(ctx, "b"), "again");
}

TEST_F(FamilyFixture, WritesInsideABatchPropagateOnce) {
  int runs = 0;
  auto count = ctx.new_slot<std::size_t>([&](const ThreadSafeContext& c) {
    ++runs;
    std::size_t n = 0;
    for (const auto& k : family.ordered_keys(c)) n += family.get_member(c, k)->size();
    return n;
  });
  EXPECT_EQ(ctx.get_slot(count), 0u);
  {
    auto batch = ctx.begin_batch();
    family.set_member(ctx, "a", "xx");
    family.set_member(ctx, "b", "yyy");
    family.set_member(ctx, "a", "x");
    EXPECT_FALSE(ctx.is_slot_stale(count.id));
  }
  EXPECT_EQ(ctx.get_slot(count), 4u);
  EXPECT_EQ(runs, 2);
}

TEST_F(FamilyFixture, SlotMembersAreMadeOncePerKey) {
  ReactiveFamily<std::string, std::size_t> lengths(ctx);
  int made = 0;
  auto maker = [&](const std::string& key) {
    ++made;
    return ctx.new_slot<std::size_t>([key](const ThreadSafeContext&) { return key.size(); });
  };
  auto a = lengths.slot_member(ctx, "abc", maker);
  EXPECT_EQ(lengths.slot_member(ctx, "abc", maker), a);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(ctx.get_slot(a), 3u);
  EXPECT_EQ(lengths.get_member(ctx, "abc"), 3u);
  EXPECT_EQ(ctx.get(lengths.membership_cell()), 1u);
}

}  // namespace
}  // namespace quenlet
