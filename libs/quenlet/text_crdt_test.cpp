#include "quenlet/text_crdt.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace quenlet {
namespace {

// The order as defined: children grouped by origin, newest first, walked
// depth first from the start; the replica's incremental order must equal it.
std::vector<OpId> reference_order(const TextCrdt& crdt) {
  std::map<std::optional<OpId>, std::vector<OpId>> children;
  std::map<OpId, TextElement> elements;
  crdt.for_each_element([&](OpId id, const TextElement& e) {
    children[e.origin].push_back(id);
    elements[id] = e;
  });
  for (auto& [origin, list] : children) std::sort(list.rbegin(), list.rend());
  std::vector<OpId> out;
  std::vector<OpId> stack(children[std::nullopt].rbegin(), children[std::nullopt].rend());
  while (!stack.empty()) {
    OpId id = stack.back();
    stack.pop_back();
    if (!elements[id].deleted) out.push_back(id);
    auto it = children.find(id);
    if (it != children.end()) stack.insert(stack.end(), it->second.rbegin(), it->second.rend());
  }
  return out;
}

TEST(TextCrdt, NewReplicaIsEmpty) {
  TextCrdt crdt(3);
  EXPECT_TRUE(text_crdt_visible_order(crdt).empty());
  EXPECT_EQ(text_crdt_to_string(crdt), "");
  EXPECT_TRUE(text_crdt_version_vector(crdt).empty());
}

TEST(TextCrdt, FromTextChainsCharacters) {
  TextCrdt crdt = text_crdt_from_text(7, "abc");
  EXPECT_EQ(crdt.counter(), 3u);
  EXPECT_EQ(crdt.element(OpId{1, 7}), (TextElement{U'a', std::nullopt, std::nullopt}));
  EXPECT_EQ(crdt.element(OpId{2, 7}), (TextElement{U'b', OpId{1, 7}, std::nullopt}));
  EXPECT_EQ(crdt.element(OpId{3, 7}), (TextElement{U'c', OpId{2, 7}, std::nullopt}));
  EXPECT_EQ(text_crdt_to_string(crdt), "abc");

  TextCrdt x = crdt;
  text_crdt_insert_at(x, 1, "x");
  EXPECT_EQ(x.element(OpId{4, 7}), (TextElement{U'x', OpId{1, 7}, std::nullopt}));
  EXPECT_EQ(text_crdt_to_string(x), "axbc");
  EXPECT_EQ(text_crdt_to_string(crdt), "abc");  // the copy is independent

  TextCrdt d = crdt;
  text_crdt_insert_char(d, 3, U'd');
  EXPECT_EQ(text_crdt_to_string(d), "abcd");

  TextCrdt ab = text_crdt_from_text(1, "ab");
  text_crdt_insert_str(ab, "xy");
  EXPECT_EQ(text_crdt_to_string(ab), "xyab");
  text_crdt_insert_at(ab, 99, "!");  // past the end: appended
  EXPECT_EQ(text_crdt_to_string(ab), "xyab!");
}

TEST(TextCrdt, ConcurrentInsertsAtOneIndexOrderByLargerPeer) {
  TextCrdt base = text_crdt_from_text(0, "ac");
  TextCrdt one = base;
  TextCrdt two = base;
  one.set_peer(1);
  two.set_peer(2);
  text_crdt_insert_at(one, 1, "b");
  text_crdt_insert_at(two, 1, "d");
  ASSERT_TRUE(one.element(OpId{3, 1}));
  ASSERT_TRUE(two.element(OpId{3, 2}));
  auto to_one = text_crdt_ops_since(two, text_crdt_version_vector(one));
  auto to_two = text_crdt_ops_since(one, text_crdt_version_vector(two));
  text_crdt_apply_ops(one, to_one);
  text_crdt_apply_ops(two, to_two);
  EXPECT_EQ(text_crdt_to_string(one), "adbc");
  EXPECT_EQ(text_crdt_to_string(two), "adbc");
}

TEST(TextCrdt, DeletesMarkAndExchange) {
  TextCrdt crdt = text_crdt_from_text(7, "abc");
  text_crdt_delete_range(crdt, 1, 1);
  EXPECT_EQ(text_crdt_to_string(crdt), "ac");
  EXPECT_EQ(crdt.element(OpId{2, 7})->deleted, (OpId{4, 7}));
  EXPECT_EQ(text_crdt_version_vector(crdt), (VersionVector{{7, 4}}));
  auto since = text_crdt_ops_since(crdt, VersionVector{{7, 3}});
  ASSERT_EQ(since.size(), 1u);
  EXPECT_EQ(since[0], (TextOp{OpId{2, 7}, U'b', OpId{1, 7}, OpId{4, 7}}));
  EXPECT_EQ(text_crdt_ops_since(crdt, {}).size(), 3u);

  // Out of range: nothing happens and no counter value is used.
  text_crdt_delete_range(crdt, 5, 1);
  EXPECT_EQ(crdt.counter(), 4u);
  // A count past the end is clipped; each deletion uses one counter value.
  text_crdt_delete_range(crdt, 0, 100);
  EXPECT_EQ(text_crdt_to_string(crdt), "");
  EXPECT_EQ(crdt.counter(), 6u);
}

TEST(TextCrdt, ConcurrentDeletesKeepTheSmallerId) {
  TextCrdt base = text_crdt_from_text(0, "abc");
  TextCrdt one = base;
  TextCrdt two = base;
  one.set_peer(1);
  two.set_peer(2);
  text_crdt_apply_ops(one, {TextOp{OpId{2, 0}, U'b', OpId{1, 0}, OpId{5, 1}}});
  text_crdt_apply_ops(two, {TextOp{OpId{2, 0}, U'b', OpId{1, 0}, OpId{4, 2}}});
  text_crdt_merge_elements(one, two);
  text_crdt_merge_elements(two, one);
  EXPECT_EQ(one.element(OpId{2, 0})->deleted, (OpId{4, 2}));
  EXPECT_EQ(two.element(OpId{2, 0})->deleted, (OpId{4, 2}));
  // An older, undeleted form of the element does not bring it back.
  text_crdt_apply_ops(one, {TextOp{OpId{2, 0}, U'z', std::nullopt, std::nullopt}});
  EXPECT_EQ(one.element(OpId{2, 0}), (TextElement{U'b', OpId{1, 0}, OpId{4, 2}}));
  EXPECT_EQ(text_crdt_to_string(one), "ac");
}

TEST(TextCrdt, MissingOriginStaysInvisibleUntilItArrives) {
  TextCrdt crdt(1);
  text_crdt_apply_ops(crdt, {TextOp{OpId{2, 5}, U'y', OpId{1, 5}, std::nullopt}});
  EXPECT_EQ(text_crdt_to_string(crdt), "");
  text_crdt_apply_ops(crdt, {TextOp{OpId{1, 5}, U'x', std::nullopt, std::nullopt}});
  EXPECT_EQ(text_crdt_to_string(crdt), "xy");
  // The clock moves past received counters.
  text_crdt_apply_ops(crdt, {TextOp{OpId{10, 9}, U'z', OpId{2, 5}, std::nullopt}});
  text_crdt_insert_at(crdt, 0, "a");
  EXPECT_TRUE(crdt.element(OpId{11, 1}));
  EXPECT_EQ(text_crdt_to_string(crdt), "axyz");
}

TEST(TextCrdt, HugeCountersFromAPeerAreHandled) {
  const uint64_t big = uint64_t{1} << 63;
  TextCrdt crdt(1);
  text_crdt_apply_ops(crdt, {TextOp{OpId{big, 5}, U'x', std::nullopt, std::nullopt},
                             TextOp{OpId{big + 1, 5}, U'y', OpId{big, 5}, std::nullopt}});
  EXPECT_EQ(text_crdt_to_string(crdt), "xy");
  text_crdt_apply_ops(crdt, {TextOp{OpId{big, 5}, U'x', std::nullopt, OpId{big + 2, 5}}});
  EXPECT_EQ(text_crdt_to_string(crdt), "y");
  text_crdt_insert_at(crdt, 1, "z");
  EXPECT_TRUE(crdt.element(OpId{big + 3, 1}));
  EXPECT_EQ(text_crdt_to_string(crdt), "yz");
  // Once the clock is at its maximum no further id can be made: local edits
  // stop rather than reuse an id.
  text_crdt_apply_ops(crdt, {TextOp{OpId{UINT64_MAX, 6}, U'w', OpId{big + 3, 1}, std::nullopt}});
  text_crdt_insert_at(crdt, 0, "q");
  text_crdt_delete_range(crdt, 0, 1);
  EXPECT_EQ(text_crdt_to_string(crdt), "yzw");
  EXPECT_EQ(crdt.element_count(), 4u);
}

TEST(TextCrdt, RendersUtf8AndReplacesNonScalars) {
  TextCrdt crdt = text_crdt_from_text(1, "\xF0\x9F\x98\x80\xC3\xA9");
  EXPECT_EQ(text_crdt_visible_order(crdt).size(), 2u);
  EXPECT_EQ(text_crdt_to_string(crdt), "\xF0\x9F\x98\x80\xC3\xA9");
  text_crdt_delete_range(crdt, 0, 2);
  EXPECT_EQ(text_crdt_to_string(crdt), "");
  // A surrogate received from elsewhere renders as U+FFFD, never as invalid UTF-8.
  TextCrdt other(2);
  text_crdt_apply_ops(other, {TextOp{OpId{1, 3}, static_cast<char32_t>(0xD800), std::nullopt, std::nullopt}});
  EXPECT_EQ(text_crdt_to_string(other), "\xEF\xBF\xBD");
}

TEST(TextCrdt, OperationsWhoseIdIsNotAboveTheirOriginStillFollowTheOriginTree) {
  // Such operations are never made by a replica, but a peer may send them.
  TextCrdt crdt = text_crdt_from_text(1, "ab");
  text_crdt_apply_ops(crdt, {TextOp{OpId{1, 0}, U'x', OpId{2, 1}, std::nullopt},
                             TextOp{OpId{3, 9}, U'y', OpId{3, 9}, std::nullopt}});
  EXPECT_EQ(text_crdt_visible_order(crdt), reference_order(crdt));
  EXPECT_EQ(text_crdt_to_string(crdt), "abx");
  text_crdt_insert_at(crdt, 3, "z");
  text_crdt_apply_ops(crdt, {TextOp{OpId{20, 2}, U'w', OpId{1, 1}, std::nullopt}});
  EXPECT_EQ(text_crdt_visible_order(crdt), reference_order(crdt));
  EXPECT_EQ(text_crdt_to_string(crdt), "awbxz");
}

// Three replicas edit at random and exchange operations in random orders,
// sometimes delivering only part of an answer first; they always converge,
// and their incremental order always equals the defined one.
TEST(TextCrdt, RandomizedReplicasConverge) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    std::vector<TextCrdt> replicas{TextCrdt(1), TextCrdt(2), TextCrdt(3)};
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    for (int step = 0; step < 400; ++step) {
      TextCrdt& r = replicas[pick(3)];
      size_t length = r.visible_length();
      switch (pick(5)) {
        case 0:
        case 1: {
          std::string text(1 + pick(6), static_cast<char>('a' + pick(26)));
          text_crdt_insert_at(r, pick(length + 1), text);
          break;
        }
        case 2:
          if (length > 0) text_crdt_delete_range(r, pick(length), 1 + pick(4));
          break;
        case 3: {
          TextCrdt& from = replicas[pick(3)];
          auto ops = text_crdt_ops_since(from, text_crdt_version_vector(r));
          std::shuffle(ops.begin(), ops.end(), rng);
          // Deliver a shuffled part now and the whole answer later.
          std::vector<TextOp> part(ops.begin(), ops.begin() + static_cast<ptrdiff_t>(pick(ops.size() + 1)));
          text_crdt_apply_ops(r, part);
          if (step % 4 == 0) {
            ASSERT_EQ(text_crdt_visible_order(r), reference_order(r)) << "seed " << seed;
          }
          text_crdt_apply_ops(r, ops);
          break;
        }
        default:
          text_crdt_merge_elements(r, replicas[pick(3)]);
          break;
      }
      if (step % 8 == 0) {
        ASSERT_EQ(text_crdt_visible_order(r), reference_order(r)) << "seed " << seed << " step " << step;
      }
    }
    for (auto& r : replicas)
      for (auto& from : replicas) text_crdt_apply_ops(r, text_crdt_ops_since(from, text_crdt_version_vector(r)));
    std::string text = text_crdt_to_string(replicas[0]);
    for (auto& r : replicas) {
      EXPECT_EQ(text_crdt_to_string(r), text) << "seed " << seed;
      EXPECT_EQ(text_crdt_visible_order(r), reference_order(r));
      // Applying everything again changes nothing.
      TextCrdt again = r;
      text_crdt_apply_ops(again, text_crdt_ops_since(replicas[0], {}));
      EXPECT_EQ(again, r);
    }
  }
}

// Histories long enough to spread over many blocks of the sequence.
TEST(TextCrdt, LongConcurrentHistoriesKeepTheDefinedOrder) {
  std::mt19937 rng(99);
  TextCrdt base = text_crdt_from_text(0, std::string(3000, '.'));
  TextCrdt one = base;
  TextCrdt two = base;
  one.set_peer(1);
  two.set_peer(2);
  for (int step = 0; step < 3000; ++step) {
    for (TextCrdt* r : {&one, &two}) {
      size_t length = r->visible_length();
      if (rng() % 3 == 0) {
        text_crdt_delete_range(*r, rng() % length, 1 + rng() % 3);
      } else {
        text_crdt_insert_at(*r, rng() % (length + 1), std::string(1 + rng() % 4, static_cast<char>('a' + rng() % 26)));
      }
    }
  }
  auto to_one = text_crdt_ops_since(two, text_crdt_version_vector(one));
  auto to_two = text_crdt_ops_since(one, text_crdt_version_vector(two));
  std::shuffle(to_one.begin(), to_one.end(), rng);
  std::reverse(to_two.begin(), to_two.end());
  text_crdt_apply_ops(one, to_one);
  text_crdt_apply_ops(two, to_two);
  EXPECT_EQ(text_crdt_visible_order(one), reference_order(one));
  EXPECT_EQ(text_crdt_to_string(one), text_crdt_to_string(two));
  EXPECT_GT(one.element_count(), 10000u);
}

}  // namespace
}  // namespace quenlet
