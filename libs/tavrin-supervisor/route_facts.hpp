#pragma once
// State facts about routing prompts into the agent pane: submits, starting actors, panes, readiness and dispatch
// proofs.
//
// Each kind is declared once: its fields in stored order, its tag and its
// domain; the reader, the writer and equality follow from the declaration.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tavrin-json/json.hpp"
#include "tavrin-supervisor/state_domain.hpp"
#include "tavrin-supervisor/state_fact_values.hpp"

namespace tavrin::supervisor {

struct RouteSubmitStarted {
  static constexpr std::string_view kTag = "route_submit_started";
  static constexpr StateDomain kDomain = StateDomain::kRoute;
  std::string document_hash;
  std::string pane_id;
  std::string harness;
  std::string reason;
  uint64_t submit_epoch = 0;
  uint64_t marked_secs = 0;
  friend bool operator==(const RouteSubmitStarted&, const RouteSubmitStarted&) = default;
};

constexpr auto json_record(std::type_identity<RouteSubmitStarted>) {
  return json::record<RouteSubmitStarted>("struct variant StateFact::RouteSubmitStarted",
                                          json::required("document_hash", &RouteSubmitStarted::document_hash),
                                          json::required("pane_id", &RouteSubmitStarted::pane_id),
                                          json::required("harness", &RouteSubmitStarted::harness),
                                          json::required("reason", &RouteSubmitStarted::reason),
                                          json::required("submit_epoch", &RouteSubmitStarted::submit_epoch),
                                          json::required("marked_secs", &RouteSubmitStarted::marked_secs));
}

struct RouteSubmitSettled {
  static constexpr std::string_view kTag = "route_submit_settled";
  static constexpr StateDomain kDomain = StateDomain::kRoute;
  std::string document_hash;
  std::string pane_id;
  std::string harness;
  std::string reason;
  uint64_t submit_epoch = 0;
  uint64_t marked_secs = 0;
  friend bool operator==(const RouteSubmitSettled&, const RouteSubmitSettled&) = default;
};

constexpr auto json_record(std::type_identity<RouteSubmitSettled>) {
  return json::record<RouteSubmitSettled>("struct variant StateFact::RouteSubmitSettled",
                                          json::required("document_hash", &RouteSubmitSettled::document_hash),
                                          json::required("pane_id", &RouteSubmitSettled::pane_id),
                                          json::required("harness", &RouteSubmitSettled::harness),
                                          json::required("reason", &RouteSubmitSettled::reason),
                                          json::required("submit_epoch", &RouteSubmitSettled::submit_epoch),
                                          json::required("marked_secs", &RouteSubmitSettled::marked_secs));
}

struct RouteSubmitBlocked {
  static constexpr std::string_view kTag = "route_submit_blocked";
  static constexpr StateDomain kDomain = StateDomain::kRoute;
  std::string document_hash;
  std::string pane_id;
  std::string harness;
  std::string reason;
  uint64_t submit_epoch = 0;
  uint64_t marked_secs = 0;
  friend bool operator==(const RouteSubmitBlocked&, const RouteSubmitBlocked&) = default;
};

constexpr auto json_record(std::type_identity<RouteSubmitBlocked>) {
  return json::record<RouteSubmitBlocked>("struct variant StateFact::RouteSubmitBlocked",
                                          json::required("document_hash", &RouteSubmitBlocked::document_hash),
                                          json::required("pane_id", &RouteSubmitBlocked::pane_id),
                                          json::required("harness", &RouteSubmitBlocked::harness),
                                          json::required("reason", &RouteSubmitBlocked::reason),
                                          json::required("submit_epoch", &RouteSubmitBlocked::submit_epoch),
                                          json::required("marked_secs", &RouteSubmitBlocked::marked_secs));
}

struct StartingActorTimeoutRecorded {
  static constexpr std::string_view kTag = "starting_actor_timeout_recorded";
  static constexpr StateDomain kDomain = StateDomain::kRoute;
  std::string document_hash;
  std::string pane_id;
  uint64_t generation = 0;
  std::string log_line;
  friend bool operator==(const StartingActorTimeoutRecorded&, const StartingActorTimeoutRecorded&) = default;
};

constexpr auto json_record(std::type_identity<StartingActorTimeoutRecorded>) {
  return json::record<StartingActorTimeoutRecorded>(
      "struct variant StateFact::StartingActorTimeoutRecorded",
      json::required("document_hash", &StartingActorTimeoutRecorded::document_hash),
      json::required("pane_id", &StartingActorTimeoutRecorded::pane_id),
      json::required("generation", &StartingActorTimeoutRecorded::generation),
      json::required("log_line", &StartingActorTimeoutRecorded::log_line));
}

struct StartingActorTimeoutCleared {
  static constexpr std::string_view kTag = "starting_actor_timeout_cleared";
  static constexpr StateDomain kDomain = StateDomain::kRoute;
  std::string document_hash;
  std::string pane_id;
  uint64_t generation = 0;
  friend bool operator==(const StartingActorTimeoutCleared&, const StartingActorTimeoutCleared&) = default;
};

constexpr auto json_record(std::type_identity<StartingActorTimeoutCleared>) {
  return json::record<StartingActorTimeoutCleared>(
      "struct variant StateFact::StartingActorTimeoutCleared",
      json::required("document_hash", &StartingActorTimeoutCleared::document_hash),
      json::required("pane_id", &StartingActorTimeoutCleared::pane_id),
      json::required("generation", &StartingActorTimeoutCleared::generation));
}

struct RoutePaneObserved {
  static constexpr std::string_view kTag = "route_pane_observed";
  static constexpr StateDomain kDomain = StateDomain::kRoute;
  std::string document_hash;
  std::string pane_id;
  uint64_t actor_generation = 0;
  friend bool operator==(const RoutePaneObserved&, const RoutePaneObserved&) = default;
};

constexpr auto json_record(std::type_identity<RoutePaneObserved>) {
  return json::record<RoutePaneObserved>("struct variant StateFact::RoutePaneObserved",
                                         json::required("document_hash", &RoutePaneObserved::document_hash),
                                         json::required("pane_id", &RoutePaneObserved::pane_id),
                                         json::required("actor_generation", &RoutePaneObserved::actor_generation));
}

struct RouteReadinessObserved {
  static constexpr std::string_view kTag = "route_readiness_observed";
  static constexpr StateDomain kDomain = StateDomain::kRoute;
  std::string document_hash;
  uint64_t actor_generation = 0;
  RouteReadinessEvent event{};
  friend bool operator==(const RouteReadinessObserved&, const RouteReadinessObserved&) = default;
};

constexpr auto json_record(std::type_identity<RouteReadinessObserved>) {
  return json::record<RouteReadinessObserved>(
      "struct variant StateFact::RouteReadinessObserved",
      json::required("document_hash", &RouteReadinessObserved::document_hash),
      json::required("actor_generation", &RouteReadinessObserved::actor_generation),
      json::required("event", &RouteReadinessObserved::event));
}

struct DispatchProofObserved {
  static constexpr std::string_view kTag = "dispatch_proof_observed";
  static constexpr StateDomain kDomain = StateDomain::kRoute;
  std::string document_hash;
  uint64_t actor_generation = 0;
  std::string proof_id;
  friend bool operator==(const DispatchProofObserved&, const DispatchProofObserved&) = default;
};

constexpr auto json_record(std::type_identity<DispatchProofObserved>) {
  return json::record<DispatchProofObserved>(
      "struct variant StateFact::DispatchProofObserved",
      json::required("document_hash", &DispatchProofObserved::document_hash),
      json::required("actor_generation", &DispatchProofObserved::actor_generation),
      json::required("proof_id", &DispatchProofObserved::proof_id));
}

}  // namespace tavrin::supervisor
