#pragma once
// The snapshot ledger over the state-event log: each document's baseline and
// undo checkpoint are appended as state events and read back by folding the
// document's events; the baseline is mirrored into
// `.tavrin/snapshots/<document hash>.md` so it survives without the database.
//
// The event log, the secret redaction, the operations log and git live in
// other libraries; they are reached through the two interfaces below, which
// the caller implements over them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-document/snapshot_ledger.hpp"

namespace tavrin::document {

// Where the ledger keeps its facts, and the services it calls.
class SnapshotLedgerBackend {
 public:
  virtual ~SnapshotLedgerBackend() = default;

  // Folds the document's state events into the ledger's view of them; none
  // when the project has no state database yet. An error of the fold is
  // returned.
  virtual Result<std::optional<LedgerState>> load_ledger_state(const std::filesystem::path& document,
                                                               std::string_view document_hash) = 0;

  // Appends one fact under `event_id`. An event id that is already stored is
  // stored only once.
  virtual Status append_ledger_fact(const std::filesystem::path& document, const LedgerFact& fact,
                                    std::string_view event_id) = 0;

  // Replaces secret-shaped substrings with redaction markers. Undo
  // checkpoints pass through it before they are stored; baselines do not.
  virtual std::string redact_secrets(std::string_view text) = 0;

  // Appends a line to the project's operations log; failures are not
  // reported.
  virtual void append_ops_log_line(const std::filesystem::path& document, std::string_view line) = 0;
};

// What the ledger asks of git about one document.
class GitHeadReader {
 public:
  virtual ~GitHeadReader() = default;
  // Whether the document's folder lies inside a git work tree; false on
  // every failure.
  virtual bool is_inside_work_tree(const std::filesystem::path& document) = 0;
  // The document's text at HEAD; none when HEAD does not hold it.
  virtual Result<std::optional<std::string>> show_file_at_head(const std::filesystem::path& document) = 0;
  // Unix time of the last commit that touched the document; none when git
  // fails or the document was never committed.
  virtual Result<std::optional<std::int64_t>> last_commit_time(const std::filesystem::path& document) = 0;
};

// SHA-256 hex of the canonical path's text, or of the path as given when it
// cannot be canonicalized.
std::string ledger_document_hash(const std::filesystem::path& document);

// The baseline content of the ledger; none without one.
Result<std::optional<std::string>> load_ledger_snapshot(SnapshotLedgerBackend& backend,
                                                        const std::filesystem::path& document);

// Records a new baseline, writes the snapshot file and logs
// "document_baseline_checkpoint file=… generation=… len=…".
Status document_baseline_checkpoint(SnapshotLedgerBackend& backend, const std::filesystem::path& document,
                                    std::string_view content);

// Replaces the snapshot file; a failure carries the context
// "write crash-state sidecar <path>".
Status write_snapshot_file(const std::filesystem::path& document, std::string_view content);

// Records that the document has no baseline and deletes the snapshot file
// (a file already gone is fine).
Status clear_document_baseline(SnapshotLedgerBackend& backend, const std::filesystem::path& document);

// Records an undo checkpoint of the (redacted) content.
Status record_snapshot_in_ledger(SnapshotLedgerBackend& backend, const std::filesystem::path& document,
                                 std::string_view content);

// Records that the undo checkpoint is spent.
Status clear_undo_checkpoint(SnapshotLedgerBackend& backend, const std::filesystem::path& document);

// The ledger baseline, or without one the document's HEAD text when the disk
// copy differs from it (a first submit recovered from git); none when git
// has nothing or HEAD equals the disk copy. Says which on standard error.
Result<std::optional<std::string>> recover_first_submit_baseline(SnapshotLedgerBackend& backend, GitHeadReader& git,
                                                                 const std::filesystem::path& document);

// The ledger baseline against HEAD; NotInGitRepo outside a work tree
// without reading the ledger.
Result<SnapshotHeadStatus> snapshot_head_status(SnapshotLedgerBackend& backend, GitHeadReader& git,
                                                const std::filesystem::path& document,
                                                const DocumentServices& services);

}  // namespace tavrin::document
