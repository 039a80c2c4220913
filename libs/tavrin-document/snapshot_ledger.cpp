#include "tavrin-document/snapshot_ledger.hpp"

#include <fmt/format.h>

#include <limits>

#include "tavrin-document/transient_markers.hpp"
#include "tavrin-hash/digest.hpp"

namespace tavrin::document {

LedgerFamily ledger_fact_family(LedgerFactKind kind) {
  return kind == LedgerFactKind::DocumentBaselineCheckpointed || kind == LedgerFactKind::DocumentBaselineCleared
             ? LedgerFamily::Baseline
             : LedgerFamily::Undo;
}

std::string ledger_event_id(const LedgerFact& fact) {
  std::string_view prefix;
  switch (fact.kind) {
    case LedgerFactKind::DocumentBaselineCheckpointed: prefix = "document-baseline:"; break;
    case LedgerFactKind::DocumentBaselineCleared: prefix = "document-baseline-clear:"; break;
    case LedgerFactKind::UndoCheckpointed: prefix = "undo-checkpoint:"; break;
    case LedgerFactKind::UndoCheckpointCleared: prefix = "undo-checkpoint-clear:"; break;
  }
  std::string id = fmt::format("{}{}:{}", prefix, fact.document_hash, fact.generation);
  if (fact.content_hash) id += ":" + *fact.content_hash;
  return id;
}

std::uint64_t next_ledger_generation(const std::optional<LedgerState>& state, LedgerFamily family) {
  std::uint64_t current = 0;
  if (state) current = family == LedgerFamily::Baseline ? state->baseline_generation : state->undo_generation;
  return current == std::numeric_limits<std::uint64_t>::max() ? current : current + 1;
}

LedgerFact make_ledger_fact(LedgerFactKind kind, std::string document_hash, const std::optional<LedgerState>& state,
                            std::string_view stored_content) {
  LedgerFact fact;
  fact.kind = kind;
  fact.document_hash = std::move(document_hash);
  fact.generation = next_ledger_generation(state, ledger_fact_family(kind));
  if (kind == LedgerFactKind::DocumentBaselineCheckpointed || kind == LedgerFactKind::UndoCheckpointed) {
    fact.content_hash = hash::sha256_hex(stored_content);
    fact.content = std::string(stored_content);
  }
  return fact;
}

std::string baseline_checkpoint_trace_line(std::string_view document_path, std::uint64_t generation,
                                           std::size_t content_len) {
  return fmt::format("document_baseline_checkpoint file={} generation={} len={}", document_path, generation,
                     content_len);
}

SnapshotHeadStatus compare_snapshot_with_head(std::optional<std::string_view> baseline,
                                              std::optional<std::string_view> head, const DocumentServices& services) {
  using Kind = SnapshotHeadStatus::Kind;
  if (!baseline) return {Kind::NoSnapshot};
  if (!head) return {Kind::NoHead};
  std::string a = strip_transient_markers(*baseline, services);
  std::string b = strip_transient_markers(*head, services);
  if (a == b) return {Kind::Committed};
  return {Kind::SnapshotDiffersFromHead, a.size(), b.size()};
}

}  // namespace tavrin::document
