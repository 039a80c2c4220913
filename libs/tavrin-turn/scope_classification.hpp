#pragma once
// Whether a changed address of a document touches what the current turn
// reads or may write.

#include <cstdint>
#include <string>

#include "tavrin-turn/turn_scope.hpp"

namespace tavrin::turn {

// One changed address as the caller reports it.
struct ScopeChange {
  Address address;        // component and optional node key
  std::string operation;  // "insert", "remove", "move", ...
  std::uint8_t kind = 0;  // the producer's kind code
  std::uint64_t occurrence = 0;
  std::uint64_t position = 0;
};

// The scope class of a change:
inline constexpr std::uint8_t kOutsideScope = 0;
inline constexpr std::uint8_t kReadScope = 1;         // through the read set, or the exchange tail
inline constexpr std::uint8_t kWriteScope = 2;        // through the write set only
inline constexpr std::uint8_t kStructuralInScope = 3; // inside, and a "move" or "remove"
inline constexpr std::uint8_t kKindThreeInScope = 4;  // inside, with kind code 3

// True when the scope entry covers the changed address: same component, and
// no node key on either side or the same one. The occurrence is not compared.
bool address_matches_scope_entry(const Address& changed, const Address& entry);

std::uint8_t classify_change_against_turn_scope(const ScopeChange& change, const TurnScope& scope);

}  // namespace tavrin::turn
