#include "tavrin-sqlite/actors.hpp"

#include <fmt/format.h>

namespace tavrin::sqlite {

namespace {

constexpr std::string_view kActorStateNames[] = {"starting", "ready", "busy", "waiting_input", "closed", "blocked"};

constexpr std::string_view kSelectActor =
    "SELECT d.document_id, d.session_id, d.generation, d.pane_id, d.window_id, d.harness_id, d.actor_state, "
    "t.caller, t.reason, t.timestamp, t.prior_generation, t.new_generation "
    "FROM documents d JOIN actor_transitions t ON t.id = d.last_transition_id";

Error rejected_row(std::string_view reason) { return invalid_query_error().caused_by(std::string(reason)); }

Result<std::uint64_t> non_negative(std::int64_t value, std::string_view label) {
  if (value < 0) return fail(rejected_row(fmt::format("{} is negative in sqlite state", label)));
  return static_cast<std::uint64_t>(value);
}

Result<ActorSwapOutcome> swap_in_transaction(Connection& connection, std::optional<std::uint64_t> expected_generation,
                                             const ActorRecord& next, const std::optional<std::string>& launch_mode,
                                             std::optional<std::int64_t> controller_epoch) {
  std::optional<ActorRecord> stored = TAVRIN_TRY(load_actor_record(connection, next.document_id));
  std::uint64_t current = stored ? stored->generation : next.prior_generation;
  if (expected_generation && *expected_generation != current) {
    return fail(fmt::format("controller actor generation compare-and-swap failed for {}: expected {}, found {}",
                            next.document_id, *expected_generation, current));
  }
  if (next.generation < current) {
    return fail(fmt::format("controller actor generation regression for {}: attempted {}, current {}",
                            next.document_id, next.generation, current));
  }
  ActorSwapOutcome outcome;
  if (next.actor_state != ActorState::kClosed && !next.pane_id.empty()) {
    auto listed = TAVRIN_TRY(list_actor_records(connection));
    for (const auto& [id, holder] : listed) {
      if (id == next.document_id || holder.pane_id != next.pane_id) continue;
      ActorRecord evicted = holder;
      evicted.pane_id.clear();
      evicted.window_id.clear();
      evicted.actor_state = ActorState::kClosed;
      evicted.caller = next.caller;
      evicted.reason = fmt::format("evicted_cross_document_pane owner={} pane={}", next.document_id, next.pane_id);
      evicted.timestamp = next.timestamp;
      evicted.prior_generation = holder.generation;
      evicted.new_generation = holder.generation;
      std::int64_t transition = TAVRIN_TRY(insert_actor_transition(connection, holder, evicted));
      TAVRIN_TRY(upsert_actor_document(connection, evicted, transition, launch_mode, controller_epoch));
      outcome.evicted_documents.push_back(id);
    }
  }
  std::int64_t transition = TAVRIN_TRY(insert_actor_transition(connection, stored, next));
  TAVRIN_TRY(upsert_actor_document(connection, next, transition, launch_mode, controller_epoch));
  outcome.record = next;
  return outcome;
}

}  // namespace

std::string_view actor_state_name(ActorState state) { return kActorStateNames[static_cast<int>(state)]; }

std::optional<ActorState> parse_actor_state(std::string_view text) {
  for (int i = 0; i < static_cast<int>(std::size(kActorStateNames)); ++i) {
    if (kActorStateNames[i] == text) return static_cast<ActorState>(i);
  }
  return std::nullopt;
}

Result<ActorRecord> decode_actor_row(const Statement& row) {
  ActorRecord record;
  std::string state_text = TAVRIN_TRY(row.text_named("actor_state"));
  auto state = parse_actor_state(state_text);
  if (!state) return fail(rejected_row(fmt::format("unknown actor state {}", state_text)));
  record.actor_state = *state;
  std::int64_t generation = TAVRIN_TRY(row.int64_named("generation"));
  std::int64_t prior = TAVRIN_TRY(row.int64_named("prior_generation"));
  std::int64_t next = TAVRIN_TRY(row.int64_named("new_generation"));
  std::int64_t timestamp = TAVRIN_TRY(row.int64_named("timestamp"));
  record.document_id = TAVRIN_TRY(row.text_named("document_id"));
  record.session_id = TAVRIN_TRY(row.text_named("session_id"));
  record.generation = TAVRIN_TRY(non_negative(generation, "generation"));
  record.pane_id = TAVRIN_TRY(row.text_named("pane_id"));
  record.window_id = TAVRIN_TRY(row.text_named("window_id"));
  record.harness_id = TAVRIN_TRY(row.text_named("harness_id"));
  record.caller = TAVRIN_TRY(row.text_named("caller"));
  record.reason = TAVRIN_TRY(row.text_named("reason"));
  record.timestamp = TAVRIN_TRY(non_negative(timestamp, "transition timestamp"));
  record.prior_generation = TAVRIN_TRY(non_negative(prior, "transition prior_generation"));
  record.new_generation = TAVRIN_TRY(non_negative(next, "transition new_generation"));
  return record;
}

Result<std::optional<ActorRecord>> load_actor_record(Connection& connection, std::string_view document_id) {
  auto load = [&]() -> Result<std::optional<ActorRecord>> {
    Statement statement = TAVRIN_TRY(connection.prepare(fmt::format("{} WHERE d.document_id = ?1", kSelectActor)));
    TAVRIN_TRY(statement.bind_text(1, document_id));
    if (!TAVRIN_TRY(statement.step())) return std::optional<ActorRecord>();
    return std::optional<ActorRecord>(TAVRIN_TRY(decode_actor_row(statement)));
  };
  return with_context(load(), "failed to load actor record from controller state");
}

Result<std::map<std::string, ActorRecord>> list_actor_records(Connection& connection) {
  Statement statement = TAVRIN_TRY(connection.prepare(fmt::format("{} ORDER BY d.document_id", kSelectActor)));
  std::map<std::string, ActorRecord> records;
  while (TAVRIN_TRY(statement.step())) {
    ActorRecord record = TAVRIN_TRY(decode_actor_row(statement));
    std::string key = record.document_id;
    records.insert_or_assign(std::move(key), std::move(record));
  }
  return records;
}

Result<std::int64_t> insert_actor_transition(Connection& connection, const std::optional<ActorRecord>& prior,
                                             const ActorRecord& next) {
  std::int64_t prior_generation = TAVRIN_TRY(to_sql_integer(next.prior_generation, "prior_generation"));
  std::int64_t new_generation = TAVRIN_TRY(to_sql_integer(next.new_generation, "new_generation"));
  std::int64_t timestamp = TAVRIN_TRY(to_sql_integer(next.timestamp, "transition timestamp"));
  Statement statement = TAVRIN_TRY(connection.prepare(
      "INSERT INTO actor_transitions (document_id, prior_generation, new_generation, caller, reason, old_pane, "
      "new_pane, old_window, new_window, timestamp) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"));
  TAVRIN_TRY(statement.bind_text(1, next.document_id));
  TAVRIN_TRY(statement.bind_int64(2, prior_generation));
  TAVRIN_TRY(statement.bind_int64(3, new_generation));
  TAVRIN_TRY(statement.bind_text(4, next.caller));
  TAVRIN_TRY(statement.bind_text(5, next.reason));
  if (prior) {
    TAVRIN_TRY(statement.bind_text(6, prior->pane_id));
    TAVRIN_TRY(statement.bind_text(8, prior->window_id));
  } else {
    TAVRIN_TRY(statement.bind_null(6));
    TAVRIN_TRY(statement.bind_null(8));
  }
  TAVRIN_TRY(statement.bind_text(7, next.pane_id));
  TAVRIN_TRY(statement.bind_text(9, next.window_id));
  TAVRIN_TRY(statement.bind_int64(10, timestamp));
  TAVRIN_TRY(statement.execute());
  return connection.last_insert_rowid();
}

Status upsert_actor_document(Connection& connection, const ActorRecord& record, std::int64_t last_transition_id,
                             const std::optional<std::string>& launch_mode,
                             std::optional<std::int64_t> controller_epoch) {
  std::int64_t generation = TAVRIN_TRY(to_sql_integer(record.generation, "generation"));
  Statement statement = TAVRIN_TRY(connection.prepare(
      "INSERT INTO documents (document_id, canonical_path, session_id, generation, pane_id, window_id, harness_id, "
      "actor_state, launch_mode, controller_epoch, last_transition_id) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) "
      "ON CONFLICT(document_id) DO UPDATE SET canonical_path = excluded.canonical_path, "
      "session_id = excluded.session_id, generation = excluded.generation, pane_id = excluded.pane_id, "
      "window_id = excluded.window_id, harness_id = excluded.harness_id, actor_state = excluded.actor_state, "
      "launch_mode = excluded.launch_mode, controller_epoch = excluded.controller_epoch, "
      "last_transition_id = excluded.last_transition_id"));
  TAVRIN_TRY(statement.bind_text(1, record.document_id));
  TAVRIN_TRY(statement.bind_text(2, record.document_id));
  TAVRIN_TRY(statement.bind_text(3, record.session_id));
  TAVRIN_TRY(statement.bind_int64(4, generation));
  TAVRIN_TRY(statement.bind_text(5, record.pane_id));
  TAVRIN_TRY(statement.bind_text(6, record.window_id));
  TAVRIN_TRY(statement.bind_text(7, record.harness_id));
  TAVRIN_TRY(statement.bind_text(8, actor_state_name(record.actor_state)));
  TAVRIN_TRY(statement.bind_optional_text(9, launch_mode));
  TAVRIN_TRY(statement.bind_optional_int64(10, controller_epoch));
  TAVRIN_TRY(statement.bind_int64(11, last_transition_id));
  TAVRIN_TRY(statement.execute());
  return {};
}

Result<ActorSwapOutcome> swap_actor_generation(Connection& connection, std::optional<std::uint64_t> expected_generation,
                                               const ActorRecord& next, const std::optional<std::string>& launch_mode,
                                               std::optional<std::int64_t> controller_epoch) {
  // Taking the write lock before the read makes the comparison hold until
  // the commit: no other writer can change the generation in between.
  TAVRIN_TRY(connection.execute_batch("BEGIN IMMEDIATE"));
  auto outcome = swap_in_transaction(connection, expected_generation, next, launch_mode, controller_epoch);
  if (!outcome) {
    connection.rollback_quietly();
    return outcome;
  }
  auto committed = connection.execute_batch("COMMIT");
  if (!committed) {
    connection.rollback_quietly();
    return fail(std::move(committed).error());
  }
  return outcome;
}

}  // namespace tavrin::sqlite
