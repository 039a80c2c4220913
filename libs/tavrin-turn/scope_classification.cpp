#include "tavrin-turn/scope_classification.hpp"

#include <algorithm>

namespace tavrin::turn {

bool address_matches_scope_entry(const Address& changed, const Address& entry) {
  if (changed.component != entry.component) return false;
  return !changed.node_key || !entry.node_key || *changed.node_key == *entry.node_key;
}

std::uint8_t classify_change_against_turn_scope(const ScopeChange& change, const TurnScope& scope) {
  auto matches_any = [&](const std::vector<Address>& entries) {
    return std::ranges::any_of(entries, [&](const Address& e) { return address_matches_scope_entry(change.address, e); });
  };
  std::uint8_t inside;
  if (change.address.component == "exchange" && scope.exchange_tail_floor) {
    if (change.occurrence != 1 || change.position < *scope.exchange_tail_floor) return kOutsideScope;
    inside = kReadScope;
  } else if (matches_any(scope.read_set)) {
    inside = kReadScope;
  } else if (matches_any(scope.write_set)) {
    inside = kWriteScope;
  } else {
    return kOutsideScope;
  }
  if (change.kind == 3) return kKindThreeInScope;
  if (change.operation == "move" || change.operation == "remove") return kStructuralInScope;
  return inside;
}

}  // namespace tavrin::turn
