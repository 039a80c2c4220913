#include "tavrin-sqlite/leases.hpp"

#include <fmt/format.h>

namespace tavrin::sqlite {

namespace {

std::optional<std::uint32_t> pid_from(std::optional<std::int64_t> stored) {
  if (!stored || *stored < 0 || *stored > 4294967295LL) return std::nullopt;
  return static_cast<std::uint32_t>(*stored);
}

Error rejected_row(std::string_view label) {
  return invalid_query_error().caused_by(fmt::format("{} is negative in sqlite state", label));
}

Status bind_lease(Statement& statement, const CoordinationLease& lease) {
  TAVRIN_TRY(statement.bind_text(1, lease.scope_kind));
  TAVRIN_TRY(statement.bind_text(2, lease.scope_id));
  TAVRIN_TRY(statement.bind_text(3, lease.holder));
  if (lease.holder_pid) {
    TAVRIN_TRY(statement.bind_int64(4, *lease.holder_pid));
  } else {
    TAVRIN_TRY(statement.bind_null(4));
  }
  TAVRIN_TRY(statement.bind_int64(5, static_cast<std::int64_t>(lease.heartbeat_secs)));
  return {};
}

constexpr std::string_view kUpsertLease =
    "INSERT INTO coordination_leases (scope_kind, scope_id, holder, holder_pid, heartbeat_secs) "
    "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(scope_kind, scope_id) DO UPDATE SET holder = excluded.holder, "
    "holder_pid = excluded.holder_pid, heartbeat_secs = excluded.heartbeat_secs";

}  // namespace

Result<std::optional<CoordinationLease>> load_coordination_lease(Connection& connection, std::string_view scope_kind,
                                                                 std::string_view scope_id) {
  auto load = [&]() -> Result<std::optional<CoordinationLease>> {
    Statement statement = TAVRIN_TRY(connection.prepare(
        "SELECT scope_kind, scope_id, holder, holder_pid, heartbeat_secs FROM coordination_leases "
        "WHERE scope_kind = ?1 AND scope_id = ?2"));
    TAVRIN_TRY(statement.bind_text(1, scope_kind));
    TAVRIN_TRY(statement.bind_text(2, scope_id));
    if (!TAVRIN_TRY(statement.step())) return std::optional<CoordinationLease>();
    CoordinationLease lease;
    lease.holder_pid = pid_from(TAVRIN_TRY(statement.column_optional_int64(3)));
    std::int64_t heartbeat = TAVRIN_TRY(statement.column_int64(4));
    lease.heartbeat_secs = heartbeat < 0 ? 0 : static_cast<std::uint64_t>(heartbeat);
    lease.scope_kind = TAVRIN_TRY(statement.column_text(0));
    lease.scope_id = TAVRIN_TRY(statement.column_text(1));
    lease.holder = TAVRIN_TRY(statement.column_text(2));
    return std::optional<CoordinationLease>(std::move(lease));
  };
  return with_context(load(), "load coordination lease");
}

Status upsert_coordination_lease(Connection& connection, const CoordinationLease& lease) {
  Statement statement = TAVRIN_TRY(connection.prepare(kUpsertLease));
  TAVRIN_TRY(bind_lease(statement, lease));
  TAVRIN_TRY(statement.execute());
  return {};
}

Result<bool> delete_coordination_lease(Connection& connection, std::string_view scope_kind, std::string_view scope_id) {
  Statement statement =
      TAVRIN_TRY(connection.prepare("DELETE FROM coordination_leases WHERE scope_kind = ?1 AND scope_id = ?2"));
  TAVRIN_TRY(statement.bind_text(1, scope_kind));
  TAVRIN_TRY(statement.bind_text(2, scope_id));
  return TAVRIN_TRY(statement.execute()) != 0;
}

Result<bool> claim_stale_coordination_lease(Connection& connection, const CoordinationLease& lease,
                                            std::uint64_t stale_threshold_secs) {
  // Decision and write in one statement: of two racing claimers exactly
  // one changes the row.
  Statement statement = TAVRIN_TRY(
      connection.prepare(fmt::format("{} WHERE coordination_leases.heartbeat_secs <= ?6", kUpsertLease)));
  TAVRIN_TRY(bind_lease(statement, lease));
  TAVRIN_TRY(statement.bind_int64(6, static_cast<std::int64_t>(stale_threshold_secs)));
  return TAVRIN_TRY(statement.execute()) != 0;
}

Result<std::optional<SupervisorLease>> load_supervisor_lease(Connection& connection, std::string_view document_id,
                                                             std::uint64_t generation) {
  std::int64_t bound = TAVRIN_TRY(to_sql_integer(generation, "generation"));
  auto load = [&]() -> Result<std::optional<SupervisorLease>> {
    Statement statement = TAVRIN_TRY(connection.prepare(
        "SELECT generation, supervisor_pid, supervisor_socket, last_heartbeat, runtime_state FROM supervisor_leases "
        "WHERE document_id = ?1 AND generation = ?2"));
    TAVRIN_TRY(statement.bind_text(1, document_id));
    TAVRIN_TRY(statement.bind_int64(2, bound));
    if (!TAVRIN_TRY(statement.step())) return std::optional<SupervisorLease>();
    SupervisorLease lease;
    std::int64_t stored_generation = TAVRIN_TRY(statement.int64_named("generation"));
    auto pid = TAVRIN_TRY(statement.optional_int64_named("supervisor_pid"));
    auto heartbeat = TAVRIN_TRY(statement.optional_int64_named("last_heartbeat"));
    if (stored_generation < 0) return fail(rejected_row("supervisor lease generation"));
    lease.generation = static_cast<std::uint64_t>(stored_generation);
    lease.supervisor_socket = TAVRIN_TRY(statement.optional_text_named("supervisor_socket"));
    if (heartbeat && *heartbeat < 0) return fail(rejected_row("supervisor last heartbeat"));
    if (heartbeat) lease.last_heartbeat = static_cast<std::uint64_t>(*heartbeat);
    lease.runtime_state = TAVRIN_TRY(statement.optional_text_named("runtime_state"));
    lease.supervisor_pid = pid_from(pid);
    return std::optional<SupervisorLease>(std::move(lease));
  };
  return with_context(load(), "failed to load supervisor lease from controller state");
}

Result<std::optional<QueueControlRecord>> load_queue_control(Connection& connection, std::string_view scope_kind,
                                                             std::string_view scope_id) {
  auto load = [&]() -> Result<std::optional<QueueControlRecord>> {
    Statement statement = TAVRIN_TRY(connection.prepare(
        "SELECT id, scope_kind, scope_id, state, reason, operation_receipt_id, updated_at FROM queue_controls "
        "WHERE scope_kind = ?1 AND scope_id = ?2"));
    TAVRIN_TRY(statement.bind_text(1, scope_kind));
    TAVRIN_TRY(statement.bind_text(2, scope_id));
    if (!TAVRIN_TRY(statement.step())) return std::optional<QueueControlRecord>();
    QueueControlRecord record;
    std::int64_t id = TAVRIN_TRY(statement.int64_named("id"));
    auto receipt = TAVRIN_TRY(statement.optional_int64_named("operation_receipt_id"));
    std::int64_t updated = TAVRIN_TRY(statement.int64_named("updated_at"));
    if (id < 0) return fail(rejected_row("queue control receipt id"));
    record.id = static_cast<std::uint64_t>(id);
    record.scope_kind = TAVRIN_TRY(statement.text_named("scope_kind"));
    record.scope_id = TAVRIN_TRY(statement.text_named("scope_id"));
    record.state = TAVRIN_TRY(statement.text_named("state"));
    record.reason = TAVRIN_TRY(statement.optional_text_named("reason"));
    if (receipt && *receipt < 0) return fail(rejected_row("queue control operation receipt id"));
    if (receipt) record.operation_receipt_id = static_cast<std::uint64_t>(*receipt);
    if (updated < 0) return fail(rejected_row("queue control updated_at"));
    record.updated_at = static_cast<std::uint64_t>(updated);
    return std::optional<QueueControlRecord>(std::move(record));
  };
  return with_context(load(), "failed to load queue control from controller state");
}

Result<std::optional<QueueControlRecord>> load_effective_queue_control(Connection& connection,
                                                                       std::string_view document_scope_id,
                                                                       std::string_view project_scope_id) {
  auto document = TAVRIN_TRY(load_queue_control(connection, "document", document_scope_id));
  if (document && document->state != "resumed") return document;
  auto project = TAVRIN_TRY(load_queue_control(connection, "project", project_scope_id));
  if (project && project->state != "resumed") return project;
  return std::optional<QueueControlRecord>();
}

Result<std::uint64_t> count_controller_rows(Connection& connection, std::string_view query, std::string_view label) {
  auto count = [&]() -> Result<std::int64_t> {
    Statement statement = TAVRIN_TRY(connection.prepare(query));
    if (statement.parameter_count() != 0) {
      return fail(fmt::format("Wrong number of parameters passed to query. Got 0, needed {}",
                              statement.parameter_count()));
    }
    if (!TAVRIN_TRY(statement.step())) return fail("Query returned no rows");
    return statement.column_int64(0);
  };
  auto value = count();
  if (!value) return fail(std::move(value).error().context(fmt::format("failed to count {} in controller state", label)));
  if (*value < 0) return fail(fmt::format("{} count is negative", label));
  return static_cast<std::uint64_t>(*value);
}

}  // namespace tavrin::sqlite
