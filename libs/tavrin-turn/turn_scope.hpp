#pragma once
// The scope of one agent turn: the component addresses it reads and may
// change, and the point in the exchange from which the exchange belongs to
// the turn.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::turn {

// One place in a document: a component, and optionally one node in it. An
// address without a node key stands for the whole component.
struct Address {
  std::string component;
  std::uint64_t occurrence = 0;
  std::optional<std::string> node_key;

  friend bool operator==(const Address&, const Address&) = default;
};

struct TurnScope {
  std::optional<Address> driver;
  std::vector<Address> read_set;
  std::vector<Address> write_set;
  // The number of exchange nodes when the scope was computed; exchange
  // changes at or above it belong to the turn.
  std::optional<std::uint64_t> exchange_tail_floor;

  friend bool operator==(const TurnScope&, const TurnScope&) = default;
};

}  // namespace tavrin::turn
