#include "tavrin-turn/scope_classification.hpp"

#include <gtest/gtest.h>

namespace tavrin::turn {
namespace {

Address addr(std::string component, std::optional<std::string> key = std::nullopt, std::uint64_t occurrence = 0) {
  return Address{std::move(component), occurrence, std::move(key)};
}

TEST(ClassifyChangeAgainstTurnScope, Table) {
  TurnScope scope;
  scope.read_set = {addr("status"), addr("backlog", "backlog:0:id:a:0", 7)};
  scope.write_set = {addr("backlog"), addr("queue", "q1")};
  TurnScope floored = scope;
  floored.read_set.push_back(addr("exchange"));
  floored.exchange_tail_floor = 4;
  TurnScope unfloored = scope;
  unfloored.write_set.push_back(addr("exchange"));

  struct Case {
    const char* label;
    ScopeChange change;
    const TurnScope* scope;
    std::uint8_t expected;
  };
  const TurnScope empty;
  std::vector<Case> cases = {
      {"empty_scope", {addr("backlog", "k"), "insert", 1}, &empty, 0},
      {"empty_scope_remove", {addr("backlog", "k"), "remove", 1}, &empty, 0},
      {"read_whole_component", {addr("status", "status:0:body:0"), "replace", 1}, &scope, 1},
      {"read_same_key_other_occurrence", {addr("backlog", "backlog:0:id:a:0"), "insert", 1}, &scope, 1},
      {"write_whole_component", {addr("backlog", "other"), "insert", 1}, &scope, 2},
      {"write_keyed_match", {addr("queue", "q1"), "strike", 1}, &scope, 2},
      {"write_keyed_other_key", {addr("queue", "q2"), "insert", 1}, &scope, 0},
      {"change_without_key_matches_keyed_entry", {addr("queue"), "insert", 1}, &scope, 2},
      {"move_inside", {addr("backlog", "x"), "move", 1}, &scope, 3},
      {"remove_inside_read", {addr("status"), "remove", 1}, &scope, 3},
      {"remove_outside", {addr("icebox", "x"), "remove", 1}, &scope, 0},
      {"kind_three_inside", {addr("backlog", "x"), "move", 3}, &scope, 4},
      {"kind_three_outside", {addr("icebox"), "insert", 3}, &scope, 0},
      {"exchange_tail", {addr("exchange"), "insert", 1, 1, 4}, &floored, 1},
      {"exchange_below_floor_even_if_read", {addr("exchange"), "insert", 1, 1, 3}, &floored, 0},
      {"exchange_other_occurrence", {addr("exchange"), "insert", 1, 0, 9}, &floored, 0},
      {"exchange_tail_remove", {addr("exchange"), "remove", 1, 1, 5}, &floored, 3},
      {"exchange_without_floor_like_any_component", {addr("exchange"), "insert", 1, 0, 0}, &unfloored, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classify_change_against_turn_scope(c.change, *c.scope), c.expected) << c.label;
  }
}

}  // namespace
}  // namespace tavrin::turn
