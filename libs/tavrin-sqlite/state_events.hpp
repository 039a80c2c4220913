#pragma once
// The append-only state-event log (`state_events` of `.tavrin/state.db`):
// the row insert every appender ends in, the row readers, the per-document
// read of the cycle replay and the watermark retention driven by editor
// peers' acknowledgements.
//
// Rows carry a fact's type name, document hash, domain and JSON text; the
// typed facts are those of `tavrin-supervisor`.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrin-base/error.hpp"
#include "tavrin-sqlite/connection.hpp"
#include "tavrin-supervisor/state_fact.hpp"

namespace tavrin::sqlite {

struct StateEventRow {
  std::uint64_t id = 0;
  std::string event_id;
  std::string document_hash;
  std::uint64_t document_version = 0;
  std::string domain;
  std::string fact_type;
  std::string payload_json;
  std::uint64_t timestamp = 0;
};

// Inserts one row; the document version is computed inside the INSERT, so
// concurrent appenders never share one. False when the event id is stored
// already.
Result<bool> insert_state_event_row(Connection& connection, std::string_view event_id, std::string_view document_hash,
                                    std::string_view domain, std::string_view fact_type,
                                    std::string_view payload_json);

// Serializes the event (a failure carries `serialize_context`) and inserts
// its row with the fact's document, domain and type. False when the event
// id is stored already.
Result<bool> insert_state_event(Connection& connection, const supervisor::StateEvent& event,
                                std::string_view serialize_context);

// The stored row of an event id, if any.
Result<std::optional<StateEventRow>> select_state_event_by_event_id(Connection& connection, std::string_view event_id);

// Reads a row whose columns carry the `state_events` column names.
Result<StateEventRow> decode_state_event_row(const Statement& row);

// All rows (or one document's) in ascending id order.
Result<std::vector<StateEventRow>> select_state_event_rows(Connection& connection,
                                                           const std::optional<std::string>& document_hash);

// One document's rows in id order, without its authority observations:
// the read behind the cycle replay and the local fold.
Result<std::vector<StateEventRow>> select_document_cycle_events(Connection& connection, std::string_view document_hash);

// Appends an event to the log of the project whose folder is given (the
// caller resolves the document's project folder), with its fact's document,
// domain and type. Appending an id that is stored already succeeds and
// changes nothing.
Status append_document_state_event(const std::filesystem::path& project_folder,
                                   const supervisor::StateEvent& event);

// The document's cycle events read straight from the project's database,
// for processes in which no controller serves the projection; none when
// the project has no state database yet (nothing is created then).
Result<std::optional<std::vector<StateEventRow>>> load_document_cycle_events_from_db(
    const std::filesystem::path& project_folder, std::string_view document_hash);

// Editor peers' acknowledgements.
struct LiveEditorPeer {
  std::uint64_t pid = 0;
  std::string editor_id;
};

struct StateEventPeerAck {
  std::string document_hash;
  std::string peer_key;
  std::uint64_t registration_pid = 0;
  std::string editor_id;
  std::uint64_t acked_version = 0;
  std::uint64_t acknowledged_at_secs = 0;
};

struct StateEventRetentionReport {
  std::optional<std::uint64_t> minimum_acked_version;
  std::uint64_t live_peers = 0;
  std::uint64_t evicted_peers = 0;
  std::uint64_t deleted_events = 0;
};

// "pid:<pid>:editor:<editor id>"
std::string live_editor_peer_key(const LiveEditorPeer& peer);

// Reads the rows of a query selecting document_hash, peer_key,
// registration_pid, editor_id, acked_version, acknowledged_at_secs.
Result<std::vector<StateEventPeerAck>> read_state_event_peer_acks(Statement& rows);

// Forgets acknowledgements of peers that are gone and, in the same
// transaction, deletes those events every live peer has acknowledged that a
// later event of the same kind and record has superseded without changing
// the document's folded state.
Result<StateEventRetentionReport> run_state_event_watermark_retention(Connection& connection,
                                                                      std::string_view document_hash,
                                                                      const std::vector<LiveEditorPeer>& live_peers);

}  // namespace tavrin::sqlite
