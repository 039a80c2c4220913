#pragma once
// Controller actor records: which session, pane, window and harness own a
// document, in which lifecycle state, at which generation. The one write
// path is a compare-and-swap of the generation inside an immediate
// transaction, which also evicts other actors from the pane it takes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-sqlite/connection.hpp"

namespace tavrin::sqlite {

enum class ActorState { kStarting, kReady, kBusy, kWaitingInput, kClosed, kBlocked };

std::string_view actor_state_name(ActorState state);
std::optional<ActorState> parse_actor_state(std::string_view text);

struct ActorRecord {
  std::string document_id;
  std::string session_id;
  std::uint64_t generation = 0;
  std::string pane_id;
  std::string window_id;
  std::string harness_id;
  ActorState actor_state = ActorState::kStarting;
  // The newest transition.
  std::string caller;
  std::string reason;
  std::uint64_t timestamp = 0;
  std::uint64_t prior_generation = 0;
  std::uint64_t new_generation = 0;

  friend bool operator==(const ActorRecord&, const ActorRecord&) = default;
};

struct ActorSwapOutcome {
  ActorRecord record;
  std::vector<std::string> evicted_documents;  // ascending
};

Result<ActorRecord> decode_actor_row(const Statement& row);

Result<std::optional<ActorRecord>> load_actor_record(Connection& connection, std::string_view document_id);
Result<std::map<std::string, ActorRecord>> list_actor_records(Connection& connection);

// Appends the transition from `prior` (none for a first record) to `next`;
// returns the new transition row's id.
Result<std::int64_t> insert_actor_transition(Connection& connection, const std::optional<ActorRecord>& prior,
                                             const ActorRecord& next);

Status upsert_actor_document(Connection& connection, const ActorRecord& record, std::int64_t last_transition_id,
                             const std::optional<std::string>& launch_mode,
                             std::optional<std::int64_t> controller_epoch);

// Stores `next` when the stored generation equals `expected_generation`
// (when given) and does not exceed next.generation; evicts other actors
// that hold next.pane_id. All in one BEGIN IMMEDIATE transaction: nothing
// is stored on any failure.
Result<ActorSwapOutcome> swap_actor_generation(Connection& connection, std::optional<std::uint64_t> expected_generation,
                                               const ActorRecord& next, const std::optional<std::string>& launch_mode,
                                               std::optional<std::int64_t> controller_epoch);

}  // namespace tavrin::sqlite
