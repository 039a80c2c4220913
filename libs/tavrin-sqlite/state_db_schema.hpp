#pragma once
// The schema text of `.tavrin/state.db`. Every statement is idempotent.

#include <string_view>

namespace tavrin::sqlite {

// Per-connection settings: applied to every connection the open returns.
inline constexpr std::string_view kStateDbConnectionPragmas = R"sql(
PRAGMA foreign_keys = ON;
PRAGMA journal_mode = WAL;
PRAGMA busy_timeout = 30000;
)sql";

// The 26 tables and the first eleven indexes, in creation order.
inline constexpr std::string_view kStateDbSchema = R"sql(
CREATE TABLE IF NOT EXISTS documents (
  document_id TEXT PRIMARY KEY,
  canonical_path TEXT NOT NULL,
  session_id TEXT NOT NULL,
  generation INTEGER NOT NULL,
  pane_id TEXT NOT NULL,
  window_id TEXT NOT NULL,
  harness_id TEXT NOT NULL,
  actor_state TEXT NOT NULL,
  launch_mode TEXT,
  controller_epoch INTEGER,
  last_transition_id INTEGER
);
CREATE TABLE IF NOT EXISTS actor_transitions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  document_id TEXT NOT NULL,
  prior_generation INTEGER NOT NULL,
  new_generation INTEGER NOT NULL,
  caller TEXT NOT NULL,
  reason TEXT NOT NULL,
  old_pane TEXT,
  new_pane TEXT NOT NULL,
  old_window TEXT,
  new_window TEXT,
  timestamp INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS supervisor_leases (
  document_id TEXT NOT NULL,
  generation INTEGER NOT NULL,
  supervisor_pid INTEGER,
  supervisor_socket TEXT,
  last_heartbeat INTEGER,
  runtime_state TEXT,
  PRIMARY KEY (document_id, generation)
);
CREATE TABLE IF NOT EXISTS coordination_leases (
  scope_kind TEXT NOT NULL,
  scope_id TEXT NOT NULL,
  holder TEXT NOT NULL,
  holder_pid INTEGER,
  heartbeat_secs INTEGER NOT NULL,
  PRIMARY KEY (scope_kind, scope_id)
);
CREATE TABLE IF NOT EXISTS project_runtime_state (
  state_key TEXT PRIMARY KEY,
  payload TEXT NOT NULL,
  updated_at_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS document_runtime_state (
  document_hash TEXT NOT NULL,
  state_kind TEXT NOT NULL,
  canonical_path TEXT NOT NULL,
  payload_json TEXT NOT NULL,
  updated_at_ms INTEGER NOT NULL,
  PRIMARY KEY (document_hash, state_kind)
);
CREATE TABLE IF NOT EXISTS editor_transport_health (
  document_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL,
  consecutive_timeouts INTEGER NOT NULL,
  degraded INTEGER NOT NULL,
  recycle_attempted INTEGER NOT NULL,
  last_delivery_id TEXT,
  last_transport TEXT NOT NULL,
  updated_at_secs INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS editor_op_captures (
  document_hash TEXT PRIMARY KEY,
  canonical_path TEXT NOT NULL,
  base_hash TEXT NOT NULL,
  ops_json TEXT NOT NULL,
  updated_at_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS state_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  event_id TEXT NOT NULL UNIQUE,
  document_hash TEXT NOT NULL,
  domain TEXT NOT NULL,
  fact_type TEXT NOT NULL,
  payload_json TEXT NOT NULL,
  timestamp INTEGER NOT NULL,
  document_version INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS state_event_peer_acks (
  document_hash TEXT NOT NULL,
  peer_key TEXT NOT NULL,
  registration_pid INTEGER NOT NULL,
  editor_id TEXT NOT NULL,
  acked_version INTEGER NOT NULL DEFAULT 0,
  acknowledged_at_secs INTEGER NOT NULL,
  PRIMARY KEY (document_hash, peer_key)
);
CREATE TABLE IF NOT EXISTS state_schema_migrations (
  migration_id TEXT PRIMARY KEY,
  applied_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS dispatch_attempts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  document_id TEXT NOT NULL,
  generation INTEGER NOT NULL,
  command_kind TEXT NOT NULL,
  accepted_stage TEXT,
  failed_stage TEXT,
  diagnostic_payload TEXT,
  result_status TEXT,
  proof_scope TEXT,
  dispatch_start_proven INTEGER NOT NULL DEFAULT 0,
  timestamp INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS projection_diagnostics (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  projection TEXT NOT NULL,
  document_id TEXT NOT NULL,
  message TEXT NOT NULL,
  timestamp INTEGER NOT NULL,
  source_generation INTEGER,
  intended_hash TEXT,
  retry_status TEXT
);
CREATE TABLE IF NOT EXISTS queue_heads (
  document_id TEXT NOT NULL,
  queue_name TEXT NOT NULL,
  generation INTEGER,
  head_id TEXT,
  prompt TEXT NOT NULL,
  state TEXT NOT NULL,
  priority INTEGER NOT NULL DEFAULT 0,
  selected_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (document_id, queue_name)
);
CREATE TABLE IF NOT EXISTS queue_head_provenance (
  document_id TEXT NOT NULL,
  head_identity TEXT NOT NULL,
  source TEXT NOT NULL,
  recorded_at INTEGER NOT NULL,
  PRIMARY KEY (document_id, head_identity)
);
CREATE TABLE IF NOT EXISTS queue_controls (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  scope_kind TEXT NOT NULL,
  scope_id TEXT NOT NULL,
  state TEXT NOT NULL,
  reason TEXT,
  operation_receipt_id INTEGER,
  updated_at INTEGER NOT NULL,
  UNIQUE (scope_kind, scope_id)
);
CREATE TABLE IF NOT EXISTS queue_backpressure (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  document_id TEXT NOT NULL,
  generation INTEGER,
  command_kind TEXT NOT NULL,
  capacity_class TEXT NOT NULL,
  reason TEXT NOT NULL,
  dispatch_receipt_id INTEGER,
  timestamp INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS queue_document_state (
  document_hash TEXT NOT NULL,
  state_kind TEXT NOT NULL,
  canonical_path TEXT NOT NULL,
  payload_json TEXT NOT NULL,
  updated_at_secs INTEGER NOT NULL,
  PRIMARY KEY (document_hash, state_kind)
);
CREATE TABLE IF NOT EXISTS document_cycles (
  document_id TEXT NOT NULL,
  cycle_id TEXT NOT NULL,
  state TEXT NOT NULL,
  queue_head_id TEXT,
  response_commit TEXT,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (document_id, cycle_id)
);
CREATE TABLE IF NOT EXISTS context_manifest (
  document_id TEXT NOT NULL,
  session_id TEXT NOT NULL,
  cycle_id TEXT NOT NULL,
  harness TEXT NOT NULL DEFAULT 'unknown',
  prompt_fingerprint TEXT NOT NULL,
  pack_ids_json TEXT NOT NULL,
  chunk_ids_json TEXT NOT NULL,
  token_count INTEGER NOT NULL CHECK (token_count >= 0),
  created_at INTEGER NOT NULL,
  PRIMARY KEY (document_id, cycle_id)
);
CREATE TABLE IF NOT EXISTS context_injections (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  document_id TEXT NOT NULL,
  session_id TEXT NOT NULL,
  cycle_id TEXT NOT NULL,
  harness TEXT NOT NULL,
  pack_id TEXT NOT NULL,
  chunk_id TEXT NOT NULL,
  content_hash TEXT NOT NULL,
  source_uri TEXT NOT NULL,
  range_start INTEGER,
  range_end INTEGER,
  injected_at INTEGER NOT NULL,
  injection_mode TEXT NOT NULL CHECK (injection_mode IN ('expanded', 'referenced', 'skipped_duplicate', 'stale_ignored')),
  UNIQUE (document_id, cycle_id, pack_id, chunk_id, content_hash, injection_mode),
  CHECK (range_start IS NULL OR range_end IS NULL OR range_start <= range_end)
);
CREATE TABLE IF NOT EXISTS pending_mutations (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  document_id TEXT NOT NULL,
  cycle_id TEXT NOT NULL,
  item_id TEXT NOT NULL,
  mutation_kind TEXT NOT NULL,
  status TEXT NOT NULL,
  recorded_at INTEGER NOT NULL,
  UNIQUE (document_id, cycle_id, item_id, mutation_kind)
);
CREATE TABLE IF NOT EXISTS admin_operations (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  operation_kind TEXT NOT NULL,
  document_id TEXT,
  status TEXT NOT NULL,
  diagnostic_payload TEXT,
  timestamp INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS crash_recovery_markers (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  marker_kind TEXT NOT NULL,
  dedupe_key TEXT,
  document_id TEXT,
  generation INTEGER,
  status TEXT NOT NULL,
  diagnostic_payload TEXT,
  timestamp INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS layout_states (
  scope TEXT PRIMARY KEY,
  columns_json TEXT NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS controller_bootstrap (
  scope TEXT PRIMARY KEY,
  bootstrap_json TEXT NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS state_event_peer_acks_document_version
  ON state_event_peer_acks (document_hash, acked_version);
CREATE INDEX IF NOT EXISTS state_events_document_hash_id
  ON state_events (document_hash, id);
CREATE INDEX IF NOT EXISTS state_events_document_hash_fact_type_id
  ON state_events (document_hash, fact_type, id);
CREATE INDEX IF NOT EXISTS state_events_cycle_projection_document_hash_id
  ON state_events (document_hash, id) WHERE fact_type <> 'document_authority_observed';
CREATE INDEX IF NOT EXISTS queue_document_state_kind
  ON queue_document_state (state_kind);
CREATE INDEX IF NOT EXISTS context_manifest_session_created
  ON context_manifest (document_id, session_id, created_at);
CREATE INDEX IF NOT EXISTS context_injections_document_chunk
  ON context_injections (document_id, chunk_id, id);
CREATE INDEX IF NOT EXISTS context_injections_document_content_hash
  ON context_injections (document_id, content_hash, id);
CREATE INDEX IF NOT EXISTS context_injections_session_chunk
  ON context_injections (document_id, session_id, chunk_id, id);
CREATE INDEX IF NOT EXISTS context_injections_session_content_hash
  ON context_injections (document_id, session_id, content_hash, id);
CREATE INDEX IF NOT EXISTS context_injections_cycle_mode
  ON context_injections (document_id, cycle_id, injection_mode, id);
)sql";

// The indexes that rely on columns older files gain.
inline constexpr std::string_view kStateDbCanonicalIndexes = R"sql(
CREATE INDEX IF NOT EXISTS state_events_document_hash_document_version
  ON state_events (document_hash, document_version);
CREATE UNIQUE INDEX IF NOT EXISTS crash_recovery_markers_dedupe_key
  ON crash_recovery_markers (marker_kind, dedupe_key) WHERE dedupe_key IS NOT NULL;
CREATE INDEX IF NOT EXISTS crash_recovery_markers_timestamp
  ON crash_recovery_markers (timestamp);
)sql";

struct CanonicalColumn {
  std::string_view table;
  std::string_view column;
  std::string_view definition;
};

// Columns that older files gain, in the order they are added.
inline constexpr CanonicalColumn kStateDbCanonicalColumns[] = {
    {"context_manifest", "harness", "harness TEXT NOT NULL DEFAULT 'unknown'"},
    {"dispatch_attempts", "result_status", "result_status TEXT"},
    {"dispatch_attempts", "proof_scope", "proof_scope TEXT"},
    {"dispatch_attempts", "dispatch_start_proven", "dispatch_start_proven INTEGER NOT NULL DEFAULT 0"},
    {"projection_diagnostics", "source_generation", "source_generation INTEGER"},
    {"projection_diagnostics", "intended_hash", "intended_hash TEXT"},
    {"projection_diagnostics", "retry_status", "retry_status TEXT"},
    {"queue_heads", "generation", "generation INTEGER"},
    {"queue_heads", "priority", "priority INTEGER NOT NULL DEFAULT 0"},
    {"crash_recovery_markers", "dedupe_key", "dedupe_key TEXT"},
    {"state_events", "document_version", "document_version INTEGER NOT NULL DEFAULT 0"},
};

inline constexpr std::string_view kRetirePendingResponseMigration = "retire_pending_response_fact_variants_v1";
inline constexpr std::string_view kBackfillDocumentVersionMigration = "backfill_state_event_document_version_v1";

}  // namespace tavrin::sqlite
