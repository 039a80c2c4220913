#include "quenlet/reconcile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace quenlet {
namespace {

std::vector<ReconcileEntry> seq(const std::string& keys, const std::string& value = "v") {
  std::vector<ReconcileEntry> out;
  for (char k : keys) out.push_back({std::string(1, k), value});
  return out;
}

std::vector<std::string> render(const std::vector<ReconcileOp>& ops) {
  std::vector<std::string> out;
  for (const auto& op : ops) out.push_back(to_string(op));
  return out;
}

TEST(Reconcile, EditScripts) {
  struct Case {
    std::vector<ReconcileEntry> old_entries, new_entries;
    std::vector<std::string> expected;
  };
  auto abc_changed = seq("axc");
  abc_changed[0].value = "new";
  const Case cases[] = {
      {{}, {}, {}},
      {seq("abc"), seq("abc"), {}},
      {{}, seq("ab"), {"Insert{a, v, 0}", "Insert{b, v, 1}"}},
      {seq("ab"), {}, {"Remove{a}", "Remove{b}"}},
      {seq("abc"), seq("cab"), {"Move{c, 0}"}},
      {seq("abcd"), seq("bdac"), {"Move{b, 0}", "Move{d, 1}"}},
      {seq("ab"), seq("ba"), {"Move{b, 0}"}},
      {seq("abc"), abc_changed, {"Remove{b}", "Insert{x, v, 1}", "Update{a, new}"}},
      {seq("kak"), seq("a"), {"Remove{k}", "Remove{k}"}},
      {seq("k"), seq("kk"), {"Move{k, 0}"}},  // the later occurrence stays
  };
  for (const auto& c : cases) EXPECT_EQ(render(reconcile_keyed_sequences(c.old_entries, c.new_entries)), c.expected);
}

TEST(Reconcile, PositionalApplicationIsWrongButPlacementIsRight) {
  const auto old_entries = seq("abcd");
  const auto new_entries = seq("bdca");
  const auto ops = reconcile_keyed_sequences(old_entries, new_entries);
  EXPECT_EQ(render(ops), (std::vector<std::string>{"Move{d, 1}", "Move{a, 3}"}));
  EXPECT_EQ(render(placement_ops(old_entries, ops)), (std::vector<std::string>{"Move{d, 2}", "Move{a, 3}"}));
  EXPECT_EQ(apply_reconcile_ops(old_entries, ops), new_entries);
}

TEST(Reconcile, RandomizedApplicationGivesTheNewSequence) {
  std::mt19937 rng(20261217);
  for (int round = 0; round < 3000; ++round) {
    const int universe = 1 + static_cast<int>(rng() % 12);
    std::vector<std::string> keys;
    for (int i = 0; i < universe; ++i) keys.push_back("k" + std::to_string(i));
    auto pick = [&] {
      std::vector<ReconcileEntry> out;
      std::vector<std::string> shuffled = keys;
      std::shuffle(shuffled.begin(), shuffled.end(), rng);
      for (const auto& k : shuffled)
        if (rng() % 3 != 0) out.push_back({k, std::to_string(rng() % 2)});
      return out;
    };
    const auto old_entries = pick();
    const auto new_entries = pick();
    const auto ops = reconcile_keyed_sequences(old_entries, new_entries);
    ASSERT_EQ(apply_reconcile_ops(old_entries, ops), new_entries) << "round " << round;
    // Every placement index lies within the list when it is applied.
    std::size_t size = old_entries.size();
    for (const auto& op : placement_ops(old_entries, ops)) {
      if (op.kind == ReconcileOp::Kind::Remove) --size;
      if (op.kind == ReconcileOp::Kind::Insert) {
        ASSERT_LE(op.index, size);
        ++size;
      }
      if (op.kind == ReconcileOp::Kind::Move) {
        ASSERT_LT(op.index, size);
      }
    }
    // Reference check of the script's size: the stable entries form a
    // longest increasing run, so moves = matched - LIS.
    std::vector<std::size_t> old_positions;
    for (const auto& e : new_entries) {
      for (std::size_t i = 0; i < old_entries.size(); ++i)
        if (old_entries[i].key == e.key) old_positions.push_back(i);
    }
    std::vector<std::size_t> best(old_positions.size(), 1);
    std::size_t lis = 0;
    for (std::size_t i = 0; i < old_positions.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j)
        if (old_positions[j] < old_positions[i]) best[i] = std::max(best[i], best[j] + 1);
      lis = std::max(lis, best[i]);
    }
    const auto moves = std::count_if(ops.begin(), ops.end(), [](const auto& op) { return op.kind == ReconcileOp::Kind::Move; });
    ASSERT_EQ(static_cast<std::size_t>(moves), old_positions.size() - lis);
  }
}

}  // namespace
}  // namespace quenlet
