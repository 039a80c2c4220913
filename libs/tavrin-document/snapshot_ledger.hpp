#pragma once
// The records of the snapshot ledger: each document's baseline (the content
// the next turn's changes are computed against) and undo checkpoint are kept
// as state events, one event per change. This header holds the pure part:
// the facts, their event ids and generations, the state read back from the
// document's events, and the comparison of the baseline with git HEAD.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-document/component_span.hpp"

namespace tavrin::document {

// The two families of saved content. Each counts its own generations.
enum class LedgerFamily { Baseline, Undo };

enum class LedgerFactKind {
  DocumentBaselineCheckpointed,
  DocumentBaselineCleared,
  UndoCheckpointed,
  UndoCheckpointCleared,
};

// One fact of the ledger, with the fields of its state-event kind (the
// snapshot ledger store turns it into that state fact). content_hash and
// content are set for the two checkpoint kinds only.
struct LedgerFact {
  LedgerFactKind kind = LedgerFactKind::DocumentBaselineCheckpointed;
  std::string document_hash;
  std::uint64_t generation = 0;
  std::optional<std::string> content_hash;
  std::optional<std::string> content;

  friend bool operator==(const LedgerFact&, const LedgerFact&) = default;
};

LedgerFamily ledger_fact_family(LedgerFactKind kind);

// The event id: "document-baseline:<hash>:<generation>:<content hash>",
// "document-baseline-clear:<hash>:<generation>", "undo-checkpoint:…" and
// "undo-checkpoint-clear:…" likewise. Identical facts share an id, so a
// repeated checkpoint at the same generation is stored once.
std::string ledger_event_id(const LedgerFact& fact);

// A saved content as the document's events fold it.
struct LedgerRecord {
  std::string content_hash;
  std::string content;
  std::uint64_t generation = 0;

  friend bool operator==(const LedgerRecord&, const LedgerRecord&) = default;
};

// What the ledger reads back from the document's state projection.
struct LedgerState {
  std::optional<LedgerRecord> baseline;
  std::uint64_t baseline_generation = 0;
  std::optional<LedgerRecord> undo;
  std::uint64_t undo_generation = 0;
};

// The generation of the next fact of `family`: one above the family's
// current generation (0 without facts, also without a state database),
// saturating at the largest value.
std::uint64_t next_ledger_generation(const std::optional<LedgerState>& state, LedgerFamily family);

// Builds the next fact of `kind` for a document. `stored_content` is the text
// to keep (already redacted where the caller redacts); its hash is the
// content hash. It is ignored for the two clear kinds.
LedgerFact make_ledger_fact(LedgerFactKind kind, std::string document_hash, const std::optional<LedgerState>& state,
                            std::string_view stored_content = {});

// The trace line of a baseline checkpoint for the operations log:
// "document_baseline_checkpoint file=<path> generation=<n> len=<bytes>".
std::string baseline_checkpoint_trace_line(std::string_view document_path, std::uint64_t generation,
                                           std::size_t content_len);

// The ledger baseline against the document's content in git HEAD.
struct SnapshotHeadStatus {
  enum class Kind { Committed, SnapshotDiffersFromHead, NoSnapshot, NoHead, NotInGitRepo };
  Kind kind = Kind::NoSnapshot;
  // Byte lengths of the normalized baseline and HEAD texts, for
  // SnapshotDiffersFromHead only.
  std::size_t snapshot_len = 0;
  std::size_t head_len = 0;

  friend bool operator==(const SnapshotHeadStatus&, const SnapshotHeadStatus&) = default;
};

// NoSnapshot without a baseline; NoHead without a HEAD text; otherwise both
// are compared as authority texts (transient markers do not count):
// Committed when equal, else SnapshotDiffersFromHead with the two
// normalized lengths. Never NotInGitRepo.
SnapshotHeadStatus compare_snapshot_with_head(std::optional<std::string_view> baseline,
                                              std::optional<std::string_view> head, const DocumentServices& services);

}  // namespace tavrin::document
