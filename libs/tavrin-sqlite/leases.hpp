#pragma once
// Small coordination rows of `.tavrin/state.db`: coordination leases (with
// the conditional claim of a stale scope), supervisor leases, queue
// controls, and the single-value counts of the controller's status.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-sqlite/connection.hpp"

namespace tavrin::sqlite {

struct CoordinationLease {
  std::string scope_kind;
  std::string scope_id;
  std::string holder;
  std::optional<std::uint32_t> holder_pid;
  std::uint64_t heartbeat_secs = 0;

  friend bool operator==(const CoordinationLease&, const CoordinationLease&) = default;
};

struct SupervisorLease {
  std::uint64_t generation = 0;
  std::optional<std::uint32_t> supervisor_pid;
  std::optional<std::string> supervisor_socket;
  std::optional<std::uint64_t> last_heartbeat;
  std::optional<std::string> runtime_state;
};

struct QueueControlRecord {
  std::uint64_t id = 0;
  std::string scope_kind;
  std::string scope_id;
  std::string state;
  std::optional<std::string> reason;
  std::optional<std::uint64_t> operation_receipt_id;
  std::uint64_t updated_at = 0;
};

Result<std::optional<CoordinationLease>> load_coordination_lease(Connection& connection, std::string_view scope_kind,
                                                                 std::string_view scope_id);
// Unconditional: replaces whoever held the scope.
Status upsert_coordination_lease(Connection& connection, const CoordinationLease& lease);
Result<bool> delete_coordination_lease(Connection& connection, std::string_view scope_kind, std::string_view scope_id);
// Takes the scope when it is free or its heartbeat is at or below
// `stale_threshold_secs`, in one statement; true when taken.
Result<bool> claim_stale_coordination_lease(Connection& connection, const CoordinationLease& lease,
                                            std::uint64_t stale_threshold_secs);

Result<std::optional<SupervisorLease>> load_supervisor_lease(Connection& connection, std::string_view document_id,
                                                             std::uint64_t generation);

Result<std::optional<QueueControlRecord>> load_queue_control(Connection& connection, std::string_view scope_kind,
                                                             std::string_view scope_id);
// The control in force for a document: its own unless "resumed", else the
// project's unless "resumed".
Result<std::optional<QueueControlRecord>> load_effective_queue_control(Connection& connection,
                                                                       std::string_view document_scope_id,
                                                                       std::string_view project_scope_id);

// Runs a fixed, parameterless counting query and reads its single value.
Result<std::uint64_t> count_controller_rows(Connection& connection, std::string_view query, std::string_view label);

}  // namespace tavrin::sqlite
