// The closeout section: one turn cycle at a time, from preflight through
// the captured response, its write, the commit and the session check, or
// to its abandonment.

#include "tavrin-supervisor/phase_transitions.hpp"
#include "tavrin-supervisor/state_fold.hpp"
#include "tavrin-supervisor/state_fold_sections.hpp"
#include "tavrin-turn/response_presence.hpp"

namespace tavrin::supervisor::fold {

namespace {

using Phase = ActiveCyclePhase;

// The cycle event that a phase-named fact stands for.
CycleEvent cycle_event(Phase event) {
  switch (event) {
    case Phase::kPreflightStarted:
      return CycleEvent::kOpen;
    case Phase::kResponseCaptured:
      return CycleEvent::kCapture;
    case Phase::kWriteApplied:
      return CycleEvent::kApplyWrite;
    case Phase::kCommitted:
      return CycleEvent::kCommit;
    case Phase::kAbandoned:
      break;
  }
  return CycleEvent::kAbandon;
}

std::optional<Phase> move_cycle_phase(Phase from, Phase event) { return transition_cycle_phase(from, cycle_event(event)); }

bool is_current_cycle(const P& p, std::string_view cycle_id) {
  return p.closeout.cycle_id && *p.closeout.cycle_id == cycle_id;
}

bool phase_is_live(const CloseoutProjection& closeout) {
  return closeout.phase && *closeout.phase != Phase::kCommitted && *closeout.phase != Phase::kAbandoned;
}

void forget_previous_cycle(CloseoutProjection& c) {
  c.session_id.reset();
  c.owner.reset();
  c.write_phase.reset();
  c.capture_id.reset();
  c.response_sha256.reset();
  c.response_file_hash.reset();
  c.response_snapshot_hash.reset();
  c.captured_response.reset();
  c.pending_response.reset();
  c.pending_response_clear_reason.reset();
  c.captured_response_retired_reason.reset();
  c.response_draft.reset();
  c.response_draft_clear_reason.reset();
  c.patch_id.reset();
  c.response_cell.reset();
  c.commit.reset();
  c.abandoned_reason.reset();
  c.tracked_work_maintenance_required.reset();
  c.capture_replayed = false;
  c.session_check_passed = false;
  c.semantic_merge_conflict_advisories.clear();
}

void open_or_advance_cycle(P& p, const std::string& cycle_id, Phase event) {
  auto& c = p.closeout;
  const bool current = is_current_cycle(p, cycle_id);
  if (current && event != Phase::kPreflightStarted) {
    if (auto moved = move_cycle_phase(c.phase.value_or(Phase::kPreflightStarted), event)) c.phase = *moved;
    return;
  }
  if (!current) forget_previous_cycle(c);
  c.cycle_id = cycle_id;
  c.session_check_passed = false;
  c.response_file_hash.reset();
  c.response_snapshot_hash.reset();
  c.captured_response.reset();
  c.owner.reset();
  c.response_cell.reset();
  c.write_phase.reset();
  c.realtime_steering.reset();
  c.phase = move_cycle_phase(Phase::kPreflightStarted, event).value_or(Phase::kPreflightStarted);
}

void close_pending_response(P& p, std::string_view cycle_id, std::string_view label) {
  auto& c = p.closeout;
  if (!is_current_cycle(p, cycle_id)) return;
  if (c.pending_response && c.pending_response->cycle_id != cycle_id) return;
  c.pending_response.reset();
  c.pending_response_clear_reason = std::string(label);
}

void record_write_hashes(P& p, std::string_view cycle_id, const std::optional<std::string>& file_hash,
                         const std::optional<std::string>& snapshot_hash) {
  auto& c = p.closeout;
  if (!is_current_cycle(p, cycle_id)) return;
  const bool capture_of_cycle = c.captured_response && c.captured_response->cycle_id == cycle_id;
  if (file_hash) {
    c.response_file_hash = file_hash;
    if (capture_of_cycle) c.captured_response->file_hash = file_hash;
  }
  if (snapshot_hash) {
    c.response_snapshot_hash = snapshot_hash;
    if (capture_of_cycle) c.captured_response->snapshot_hash = snapshot_hash;
  }
}

// A fact of another cycle is refused while a pending write would strand
// the response it carries.
bool refuse_new_cycle(P& p, std::string_view cycle_id) {
  if (is_current_cycle(p, cycle_id) || !pending_write_blocks_new_cycle(p)) return false;
  record_stale(p, StateDomain::kCloseout, OwnerRole::kDocumentWriter);
  return true;
}

bool proof_clears_response(const P& p, const CapturedResponseProjection& response) {
  auto proof = p.proof.terminal_closeouts.find(response.cycle_id);
  if (proof == p.proof.terminal_closeouts.end()) return false;
  const auto& t = proof->second;
  return t.capture_id == response.capture_id && t.response_sha256 == response.response_sha256 &&
         (t.did_commit || t.response_materialized_in_head) && t.state_snapshot_hash_matches &&
         t.snapshot_hash == t.head_hash && (t.file_hash == t.snapshot_hash || t.response_materialized_in_head);
}

bool intent_blocks_new_cycle(const P& p, const DocumentWriteIntentProjection& intent) {
  const auto& response = intent.continuation ? intent.continuation : p.closeout.captured_response;
  if (!response || proof_clears_response(p, *response)) return false;
  if (!turn::response_already_present_in_document(response->response_body, intent.target_content)) return false;
  const auto& authority = p.document.latest_authority;
  if (authority && authority->content_hash && authority->content_hash->size() == intent.target_hash.size())
    return *authority->content_hash != intent.target_hash;
  return true;
}

}  // namespace

void apply(P& p, const PreflightStarted& f) {
  if (refuse_new_cycle(p, f.cycle_id)) return;
  open_or_advance_cycle(p, f.cycle_id, Phase::kPreflightStarted);
  p.closeout.session_id = f.session_id;
  p.closeout.tracked_work_maintenance_required = f.tracked_work_maintenance_required;
}

void apply(P& p, const TurnIntentCheckpointed& f) {
  if (refuse_new_cycle(p, f.cycle_id)) return;
  p.closeout.turn_intent_checkpoint =
      TurnIntentCheckpointProjection{f.cycle_id, f.checkpoint_sequence, f.state_sha256, f.state_json};
}

void apply(P& p, const RealtimeSteeringObserved& f) {
  if (is_current_cycle(p, f.cycle_id) && phase_is_live(p.closeout))
    p.closeout.realtime_steering = RealtimeSteeringView{f.steering, f.content_hash};
}

void apply(P& p, const ResponseCaptured& f) {
  auto& c = p.closeout;
  open_or_advance_cycle(p, f.cycle_id, Phase::kResponseCaptured);
  c.write_phase = WritePhase::kIntentCaptured;
  c.captured_response_retired_reason.reset();
  c.response_draft.reset();
  c.response_draft_clear_reason = "final_response_captured";
  c.capture_id = f.capture_id;
  c.response_sha256 = f.response_sha256;
  if (f.file_hash) c.response_file_hash = f.file_hash;
  if (f.snapshot_hash) c.response_snapshot_hash = f.snapshot_hash;
  if (!f.response_body) return;
  c.captured_response = CapturedResponseProjection{f.cycle_id,           f.capture_id,          f.response_sha256,
                                                   *f.response_body,     f.intent_body,         f.mutation_plan_json,
                                                   c.response_file_hash, c.response_snapshot_hash, f.baseline_content};
  c.pending_response = PendingResponseProjection{f.cycle_id, f.capture_id, f.response_sha256,
                                                 f.intent_body.value_or(*f.response_body)};
}

void apply(P& p, const CloseoutOwnerClaimed& f) {
  if (is_current_cycle(p, f.cycle_id) && phase_is_live(p.closeout))
    p.closeout.owner =
        CloseoutOwnerProjection{f.cycle_id, f.owner_id, f.owner_pid, f.role, f.claimed_secs, f.expires_secs};
}

void apply(P& p, const CloseoutOwnerReleased& f) {
  auto& owner = p.closeout.owner;
  if (is_current_cycle(p, f.cycle_id) && owner && owner->cycle_id == f.cycle_id && owner->owner_id == f.owner_id)
    owner.reset();
}

void apply(P& p, const CapturedResponseRetired& f) {
  auto& c = p.closeout;
  if (!is_current_cycle(p, f.cycle_id) || !c.captured_response || c.captured_response->capture_id != f.capture_id)
    return;
  c.captured_response_retired_reason = f.reason;
  if (c.pending_response && c.pending_response->cycle_id == f.cycle_id &&
      c.pending_response->capture_id == f.capture_id) {
    c.pending_response.reset();
    c.pending_response_clear_reason = f.reason;
  }
}

void apply(P& p, const CapturedResponseReactivated& f) {
  auto& c = p.closeout;
  if (is_current_cycle(p, f.cycle_id) && c.captured_response && c.captured_response->capture_id == f.capture_id)
    c.captured_response_retired_reason.reset();
}

void apply(P& p, const ResponseDraftCheckpointed& f) {
  auto& draft = p.closeout.response_draft;
  if (draft && draft->cycle_id == f.cycle_id && draft->checkpoint_count > f.checkpoint_count) return;
  draft = ResponseDraftProjection{f.cycle_id,        f.checkpoint_id,  f.checkpoint_count,
                                  f.response_sha256, f.response_body, f.file_hash};
}

void apply(P& p, const ResponseDraftCleared& f) {
  auto& c = p.closeout;
  if (!c.response_draft || c.response_draft->cycle_id != f.cycle_id) return;
  c.response_draft.reset();
  c.response_draft_clear_reason = f.reason;
}

void apply(P& p, const ResponseReplayObserved& f) {
  if (is_current_cycle(p, f.cycle_id) && p.closeout.capture_id == f.capture_id) p.closeout.capture_replayed = true;
}

void apply(P& p, const WriteApplied& f) {
  auto& c = p.closeout;
  open_or_advance_cycle(p, f.cycle_id, Phase::kWriteApplied);
  c.patch_id = f.patch_id;
  const std::optional<WritePhase> before = c.write_phase;
  raise_write_phase_below(p, WritePhase::kCanonicalApplied, WritePhase::kCanonicalApplied);
  const bool projected = before && *before >= WritePhase::kDiskProjected;
  if (f.patch_id && transport_shows_patch_applied(p, *f.patch_id) && !projected)
    c.write_phase = WritePhase::kReplicaVisible;
  close_pending_response(p, f.cycle_id, "write_applied");
  record_write_hashes(p, f.cycle_id, f.file_hash, f.snapshot_hash);
}

void apply(P& p, const ResponseCellAdded& f) {
  auto& c = p.closeout;
  open_or_advance_cycle(p, f.cycle_id, Phase::kWriteApplied);
  c.patch_id = f.operation_id;
  c.response_cell = ResponseCellProjection{f.operation_id, f.cell_id, f.response_sha256, f.content_hash, f.applied};
  if (f.applied) raise_write_phase_below(p, WritePhase::kCanonicalApplied, WritePhase::kCanonicalApplied);
  close_pending_response(p, f.cycle_id, "response_cell_added");
}

void apply(P& p, const CommitObserved& f) {
  auto& c = p.closeout;
  open_or_advance_cycle(p, f.cycle_id, Phase::kCommitted);
  c.commit = f.commit;
  c.write_phase = WritePhase::kCommitted;
  c.realtime_steering.reset();
  close_pending_response(p, f.cycle_id, "committed");
  record_write_hashes(p, f.cycle_id, f.file_hash, f.snapshot_hash);
}

void apply(P& p, const SessionCheckPassed& f) {
  if (is_current_cycle(p, f.cycle_id)) p.closeout.session_check_passed = true;
}

void apply(P& p, const CycleAbandoned& f) {
  auto& c = p.closeout;
  // After a commit the phase stays `committed` (the table refuses the
  // move) while the reason is still recorded.
  open_or_advance_cycle(p, f.cycle_id, Phase::kAbandoned);
  c.abandoned_reason = f.reason;
  c.realtime_steering.reset();
  close_pending_response(p, f.cycle_id, "abandoned");
  // An editor-op capture of the abandoned cycle must not come back.
  p.document.editor_op_capture_generation = saturating_increment(p.document.editor_op_capture_generation);
  p.document.editor_op_capture.reset();
}

void apply(P& p, const FalseStaleCaptureReactivated& f) {
  auto& c = p.closeout;
  if (!is_current_cycle(p, f.cycle_id) || c.phase != Phase::kAbandoned) return;
  if (c.abandoned_reason != f.retirement_reason || c.capture_id != f.capture_id ||
      c.response_sha256 != f.response_sha256)
    return;
  c.phase = Phase::kResponseCaptured;
  c.abandoned_reason.reset();
  c.session_check_passed = false;
}

void apply(P& p, const DocumentCellMergeConflictObserved& f) {
  auto& advisories = p.closeout.semantic_merge_conflict_advisories;
  for (auto& advisory : advisories) {
    if (advisory.component == f.component && advisory.id == f.id && advisory.reason == f.reason) {
      advisory.detail = f.detail;
      advisory.recorded_cycle_id = f.cycle_id;
      return;
    }
  }
  advisories.push_back({f.component, f.id, f.reason, f.detail, f.cycle_id});
}

}  // namespace tavrin::supervisor::fold

namespace tavrin::supervisor {

bool pending_write_blocks_new_cycle(const DocumentStateProjection& projection) {
  for (const auto& intent : projection.document.pending_write_journal)
    if (fold::intent_blocks_new_cycle(projection, intent)) return true;
  const auto& pending = projection.document.pending_write;
  return pending && fold::intent_blocks_new_cycle(projection, *pending);
}

}  // namespace tavrin::supervisor
