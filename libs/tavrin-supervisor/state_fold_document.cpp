// The document section: baselines and checkpoints (last folded wins),
// editor-op captures (guarded by their epoch), disk writes, authority,
// write intents and compact-projection continuations.

#include <algorithm>

#include "tavrin-secret-redact/redaction_markers.hpp"
#include "tavrin-supervisor/state_fold_sections.hpp"

namespace tavrin::supervisor::fold {

namespace {

DocumentBaselineProjection baseline_of(uint64_t generation, const std::string& content_hash,
                                       const std::string& content) {
  return DocumentBaselineProjection{generation, content_hash, content, redact::contains_redaction_markers(content)};
}

bool same_intent(const DocumentWriteIntentProjection& intent, std::string_view intent_id,
                 std::string_view target_hash) {
  return intent.intent_id == intent_id && intent.target_hash == target_hash;
}

// A write fact's journal starts from the pending write when only that is
// recorded.
void seed_journal_from_pending_write(DocumentProjection& document) {
  if (document.pending_write_journal.empty() && document.pending_write)
    document.pending_write_journal.push_back(*document.pending_write);
}

// A disk write or converged write that lands the response cell's content
// projects the response to disk.
void project_response_cell_to_disk(P& p, std::string_view content_hash) {
  const auto& cell = p.closeout.response_cell;
  if (cell && ascii_case_insensitive_equal(content_hash, cell->content_hash))
    raise_write_phase_below(p, WritePhase::kDiskProjected, WritePhase::kCommitted);
}

}  // namespace

void apply(P& p, const BaselineSaved& f) {
  p.document.latest_baseline = BaselineProjection{f.cycle_id, f.baseline_hash, f.baseline_path};
}

void apply(P& p, const DocumentBaselineCheckpointed& f) {
  p.document.merge_baseline_generation = f.generation;
  p.document.merge_baseline = baseline_of(f.generation, f.content_hash, f.content);
}

void apply(P& p, const DocumentBaselineCleared& f) {
  p.document.merge_baseline_generation = f.generation;
  p.document.merge_baseline.reset();
}

void apply(P& p, const UndoCheckpointed& f) {
  p.document.undo_checkpoint_generation = f.generation;
  p.document.undo_checkpoint = baseline_of(f.generation, f.content_hash, f.content);
}

void apply(P& p, const UndoCheckpointCleared& f) {
  p.document.undo_checkpoint_generation = f.generation;
  p.document.undo_checkpoint.reset();
}

void apply(P& p, const CrdtRecoveryProjectionCheckpointed& f) {
  p.document.crdt_recovery_projection_generation = f.generation;
  p.document.crdt_recovery_projection =
      CrdtRecoveryProjection{f.generation, f.projection_sha256, f.projection_base64, f.lineage};
}

void apply(P& p, const CrdtRecoveryProjectionCleared& f) {
  p.document.crdt_recovery_projection_generation = f.generation;
  p.document.crdt_recovery_projection.reset();
}

void apply(P& p, const EditorOpCaptureCheckpointed& f) {
  if (f.epoch < p.document.editor_op_capture_generation)
    return record_stale(p, StateDomain::kDocument, OwnerRole::kDocumentWriter);
  p.document.editor_op_capture_generation = f.epoch;
  EditorOpCaptureProjection capture{f.epoch, f.canonical_path, f.base_hash, f.ops_json, f.updated_ms};
  p.document.editor_op_capture = capture;
  p.document.last_editor_op_capture = std::move(capture);
}

void apply(P& p, const EditorOpCaptureCleared& f) {
  if (f.epoch < p.document.editor_op_capture_generation)
    return record_stale(p, StateDomain::kDocument, OwnerRole::kDocumentWriter);
  p.document.editor_op_capture_generation = f.epoch;
  p.document.editor_op_capture.reset();
}

void apply(P& p, const FileWatchChangeObserved& f) {
  p.document.latest_file_watch_change = FileWatchChangeProjection{f.path, f.watch_generation, f.content_hash};
}

void apply(P& p, const DocumentDiskWriteObserved& f) {
  auto& latest = p.document.latest_disk_write;
  if (!latest || latest->generation < f.generation)
    latest = DocumentDiskWriteProjection{f.generation, f.content_len, f.content_hash, f.write_id, f.actor};
  else
    record_stale(p, StateDomain::kDocument, OwnerRole::kDocumentWriter);
  // A refused (repeated) write still proves the content reached the disk.
  project_response_cell_to_disk(p, f.content_hash);
}

void apply(P& p, const DocumentAuthorityObserved& f) {
  auto& document = p.document;
  DocumentAuthorityProjection observed{f.authority, f.authority_epoch, f.source, f.reason,
                                       document.write_fact_ordinal, f.content_hash, f.editor_id};
  const bool from_disk = f.authority == DocumentAuthority::kDiskReplica;
  auto& slot = from_disk ? document.latest_disk_authority : document.latest_editor_authority;
  if (!slot || f.authority_epoch >= slot->authority_epoch) slot = observed;
  auto& latest = document.latest_authority;
  const bool editor_wins_tie = latest && f.authority_epoch == latest->authority_epoch && !from_disk &&
                               latest->authority == DocumentAuthority::kDiskReplica;
  if (!latest || f.authority_epoch > latest->authority_epoch || editor_wins_tie)
    latest = std::move(observed);
  else
    record_stale(p, StateDomain::kDocument, OwnerRole::kDocumentWriter);
}

void apply(P& p, const DocumentWriteDeferred& f) {
  auto& document = p.document;
  document.write_fact_ordinal = saturating_increment(document.write_fact_ordinal);
  DocumentWriteIntentProjection intent{f.intent_id, f.expected_hash,          f.target_hash,
                                       f.target_content, f.source,            f.reason,
                                       document.write_fact_ordinal, p.closeout.captured_response, f.expected_content};
  if (f.reason == WriteDeferralReason{WriteDeferralReason::Known::kPendingUserDecisionExternalDiskVsEditor}) {
    document.pending_external_disk = std::move(intent);
    return;
  }
  seed_journal_from_pending_write(document);
  bool journaled = false;
  for (const auto& entry : document.pending_write_journal) journaled = journaled || entry.intent_id == f.intent_id;
  if (!journaled) document.pending_write_journal.push_back(intent);
  document.pending_write = std::move(intent);
}

void apply(P& p, const DocumentWriteConverged& f) {
  auto& document = p.document;
  document.write_fact_ordinal = saturating_increment(document.write_fact_ordinal);
  document.latest_converged_write =
      ConvergedWriteProjection{f.intent_id, f.target_hash, f.intent_source, document.write_fact_ordinal};
  seed_journal_from_pending_write(document);
  auto& journal = document.pending_write_journal;
  auto converged = std::find_if(journal.begin(), journal.end(),
                                [&](const auto& entry) { return same_intent(entry, f.intent_id, f.target_hash); });
  if (converged != journal.end()) {
    journal.erase(journal.begin(), converged + 1);
    if (journal.empty())
      document.pending_write.reset();
    else
      document.pending_write = journal.back();
  } else if (document.pending_write && same_intent(*document.pending_write, f.intent_id, f.target_hash)) {
    document.pending_write.reset();
  }
  project_response_cell_to_disk(p, f.target_hash);
  if (document.pending_external_disk && same_intent(*document.pending_external_disk, f.intent_id, f.target_hash))
    document.pending_external_disk.reset();
}

void apply(P& p, const DocumentCompactProjectionRetained& f) {
  p.document.pending_compact_projection = DocumentCompactProjectionContinuation{
      f.continuation_id, f.file, f.live_content, f.committed_content, f.commit, f.target_component};
}

void apply(P& p, const DocumentCompactProjectionSettled& f) {
  auto& pending = p.document.pending_compact_projection;
  if (pending && pending->continuation_id == f.continuation_id) pending.reset();
}

}  // namespace tavrin::supervisor::fold
