#pragma once
// Gate verification predicates: a "<!-- gate-verify verify=… disproof=…
// set_at=… -->" comment at the end of a gated item's text names the
// operations-log marker that proves (or disproves) the gate.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-element-backlog/tracked_list.hpp"

namespace tavrin::backlog {

struct GateVerifyPredicate {
  std::string id;
  std::optional<std::uint64_t> set_at;
  std::optional<std::string> verify;
  std::optional<std::string> disproof;
  friend bool operator==(const GateVerifyPredicate&, const GateVerifyPredicate&) = default;
};

struct GateVerifySpec {
  std::optional<std::string> verify;
  std::optional<std::string> disproof;
};
// "verify=ops_log:<marker>;disproof=ops_log:<text>"; unknown keys are ignored.
GateVerifySpec parse_gate_verify_spec(std::string_view spec);
// Sets the predicate on every item with the id of a list body; the item must be gated.
Result<std::string> pending_set_verify(std::string_view body, std::string_view id, std::string_view spec,
                                       std::uint64_t now_seconds);
std::vector<GateVerifyPredicate> gate_verify_predicates(const std::vector<TrackedItem>& items);

std::optional<std::int64_t> parse_utc_timestamp(std::string_view text);
std::optional<std::pair<std::int64_t, std::string>> split_ops_log_line(std::string_view line);

}  // namespace tavrin::backlog
