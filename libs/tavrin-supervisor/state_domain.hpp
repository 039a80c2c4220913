#pragma once
// The domain of a state fact: the part of a document's state that the fact
// belongs to, stored beside every event in the `domain` column.

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace tavrin::supervisor {

enum class StateDomain : uint8_t { kCloseout, kDocument, kQueue, kSupervisor, kRoute, kTransport, kProof };

constexpr auto json_names(std::type_identity<StateDomain>) {
  return std::array<std::string_view, 7>{"closeout", "document", "queue", "supervisor", "route", "transport", "proof"};
}

// "closeout", "document", …: the text of the `domain` column.
constexpr std::string_view state_domain_name(StateDomain domain) {
  return json_names(std::type_identity<StateDomain>{})[static_cast<size_t>(domain)];
}

}  // namespace tavrin::supervisor
