#pragma once
// State facts about supervisor hosting and recycling, actor owners and lifecycles, startup misses.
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

struct SupervisorHosting {
  static constexpr std::string_view kTag = "supervisor_hosting";
  static constexpr StateDomain kDomain = StateDomain::kSupervisor;
  std::string document_hash;
  std::string pane_session;
  uint64_t lease_epoch = 0;
  friend bool operator==(const SupervisorHosting&, const SupervisorHosting&) = default;
};

constexpr auto json_record(std::type_identity<SupervisorHosting>) {
  return json::record<SupervisorHosting>("struct variant StateFact::SupervisorHosting",
                                         json::required("document_hash", &SupervisorHosting::document_hash),
                                         json::required("pane_session", &SupervisorHosting::pane_session),
                                         json::required("lease_epoch", &SupervisorHosting::lease_epoch));
}

struct SupervisorRecycleRequested {
  static constexpr std::string_view kTag = "supervisor_recycle_requested";
  static constexpr StateDomain kDomain = StateDomain::kSupervisor;
  std::string document_hash;
  std::string reason;
  uint64_t recycle_epoch = 0;
  uint64_t marked_secs = 0;
  friend bool operator==(const SupervisorRecycleRequested&, const SupervisorRecycleRequested&) = default;
};

constexpr auto json_record(std::type_identity<SupervisorRecycleRequested>) {
  return json::record<SupervisorRecycleRequested>(
      "struct variant StateFact::SupervisorRecycleRequested",
      json::required("document_hash", &SupervisorRecycleRequested::document_hash),
      json::required("reason", &SupervisorRecycleRequested::reason),
      json::required("recycle_epoch", &SupervisorRecycleRequested::recycle_epoch),
      json::required("marked_secs", &SupervisorRecycleRequested::marked_secs));
}

struct SupervisorRecycleStarted {
  static constexpr std::string_view kTag = "supervisor_recycle_started";
  static constexpr StateDomain kDomain = StateDomain::kSupervisor;
  std::string document_hash;
  std::string reason;
  uint64_t recycle_epoch = 0;
  uint64_t marked_secs = 0;
  friend bool operator==(const SupervisorRecycleStarted&, const SupervisorRecycleStarted&) = default;
};

constexpr auto json_record(std::type_identity<SupervisorRecycleStarted>) {
  return json::record<SupervisorRecycleStarted>(
      "struct variant StateFact::SupervisorRecycleStarted",
      json::required("document_hash", &SupervisorRecycleStarted::document_hash),
      json::required("reason", &SupervisorRecycleStarted::reason),
      json::required("recycle_epoch", &SupervisorRecycleStarted::recycle_epoch),
      json::required("marked_secs", &SupervisorRecycleStarted::marked_secs));
}

struct SupervisorRecycleSettled {
  static constexpr std::string_view kTag = "supervisor_recycle_settled";
  static constexpr StateDomain kDomain = StateDomain::kSupervisor;
  std::string document_hash;
  std::string reason;
  uint64_t recycle_epoch = 0;
  uint64_t marked_secs = 0;
  friend bool operator==(const SupervisorRecycleSettled&, const SupervisorRecycleSettled&) = default;
};

constexpr auto json_record(std::type_identity<SupervisorRecycleSettled>) {
  return json::record<SupervisorRecycleSettled>(
      "struct variant StateFact::SupervisorRecycleSettled",
      json::required("document_hash", &SupervisorRecycleSettled::document_hash),
      json::required("reason", &SupervisorRecycleSettled::reason),
      json::required("recycle_epoch", &SupervisorRecycleSettled::recycle_epoch),
      json::required("marked_secs", &SupervisorRecycleSettled::marked_secs));
}

struct OwnerGenerationChanged {
  static constexpr std::string_view kTag = "owner_generation_changed";
  static constexpr StateDomain kDomain = StateDomain::kSupervisor;
  std::string document_hash;
  OwnerRole owner{};
  uint64_t generation = 0;
  friend bool operator==(const OwnerGenerationChanged&, const OwnerGenerationChanged&) = default;
};

constexpr auto json_record(std::type_identity<OwnerGenerationChanged>) {
  return json::record<OwnerGenerationChanged>("struct variant StateFact::OwnerGenerationChanged",
                                              json::required("document_hash", &OwnerGenerationChanged::document_hash),
                                              json::required("owner", &OwnerGenerationChanged::owner),
                                              json::required("generation", &OwnerGenerationChanged::generation));
}

struct ActorLifecycleObserved {
  static constexpr std::string_view kTag = "actor_lifecycle_observed";
  static constexpr StateDomain kDomain = StateDomain::kSupervisor;
  std::string document_hash;
  OwnerRole owner{};
  uint64_t generation = 0;
  ActorLifecycleEvent event{};
  friend bool operator==(const ActorLifecycleObserved&, const ActorLifecycleObserved&) = default;
};

constexpr auto json_record(std::type_identity<ActorLifecycleObserved>) {
  return json::record<ActorLifecycleObserved>("struct variant StateFact::ActorLifecycleObserved",
                                              json::required("document_hash", &ActorLifecycleObserved::document_hash),
                                              json::required("owner", &ActorLifecycleObserved::owner),
                                              json::required("generation", &ActorLifecycleObserved::generation),
                                              json::required("event", &ActorLifecycleObserved::event));
}

struct AgentRestartPerformed {
  static constexpr std::string_view kTag = "agent_restart_performed";
  static constexpr StateDomain kDomain = StateDomain::kSupervisor;
  std::string document_hash;
  OwnerRole owner{};
  uint64_t generation = 0;
  friend bool operator==(const AgentRestartPerformed&, const AgentRestartPerformed&) = default;
};

constexpr auto json_record(std::type_identity<AgentRestartPerformed>) {
  return json::record<AgentRestartPerformed>("struct variant StateFact::AgentRestartPerformed",
                                             json::required("document_hash", &AgentRestartPerformed::document_hash),
                                             json::required("owner", &AgentRestartPerformed::owner),
                                             json::required("generation", &AgentRestartPerformed::generation));
}

struct CapabilityProofObserved {
  static constexpr std::string_view kTag = "capability_proof_observed";
  static constexpr StateDomain kDomain = StateDomain::kSupervisor;
  std::string document_hash;
  OwnerRole owner{};
  uint64_t generation = 0;
  std::string capability;
  friend bool operator==(const CapabilityProofObserved&, const CapabilityProofObserved&) = default;
};

constexpr auto json_record(std::type_identity<CapabilityProofObserved>) {
  return json::record<CapabilityProofObserved>("struct variant StateFact::CapabilityProofObserved",
                                               json::required("document_hash", &CapabilityProofObserved::document_hash),
                                               json::required("owner", &CapabilityProofObserved::owner),
                                               json::required("generation", &CapabilityProofObserved::generation),
                                               json::required("capability", &CapabilityProofObserved::capability));
}

struct StartupMissRecorded {
  static constexpr std::string_view kTag = "startup_miss_recorded";
  static constexpr StateDomain kDomain = StateDomain::kSupervisor;
  std::string document_hash;
  std::string file;
  std::string pane_id;
  std::string session_id;
  std::string harness;
  uint64_t timestamp = 0;
  std::string origin;
  std::optional<std::string> cycle_baseline_id;
  friend bool operator==(const StartupMissRecorded&, const StartupMissRecorded&) = default;
};

constexpr auto json_record(std::type_identity<StartupMissRecorded>) {
  return json::record<StartupMissRecorded>(
      "struct variant StateFact::StartupMissRecorded",
      json::required("document_hash", &StartupMissRecorded::document_hash),
      json::required("file", &StartupMissRecorded::file), json::required("pane_id", &StartupMissRecorded::pane_id),
      json::required("session_id", &StartupMissRecorded::session_id),
      json::required("harness", &StartupMissRecorded::harness),
      json::required("timestamp", &StartupMissRecorded::timestamp),
      json::required("origin", &StartupMissRecorded::origin),
      json::optional("cycle_baseline_id", &StartupMissRecorded::cycle_baseline_id));
}

struct StartupMissCleared {
  static constexpr std::string_view kTag = "startup_miss_cleared";
  static constexpr StateDomain kDomain = StateDomain::kSupervisor;
  std::string document_hash;
  std::string pane_id;
  std::string session_id;
  uint64_t timestamp = 0;
  friend bool operator==(const StartupMissCleared&, const StartupMissCleared&) = default;
};

constexpr auto json_record(std::type_identity<StartupMissCleared>) {
  return json::record<StartupMissCleared>("struct variant StateFact::StartupMissCleared",
                                          json::required("document_hash", &StartupMissCleared::document_hash),
                                          json::required("pane_id", &StartupMissCleared::pane_id),
                                          json::required("session_id", &StartupMissCleared::session_id),
                                          json::required("timestamp", &StartupMissCleared::timestamp));
}

}  // namespace tavrin::supervisor
