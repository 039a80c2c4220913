// The transport section (patches delivered to the editor, per bridge
// generation) and the visible-write section (what the editor reported as
// visible for commit).

#include "tavrin-supervisor/state_fold.hpp"
#include "tavrin-supervisor/state_fold_sections.hpp"

namespace tavrin::supervisor::fold {

namespace {

using Phase = TransportPatchPhase;

// The patch phase table; none when the move is refused.
std::optional<Phase> move_patch_phase(Phase from, Phase event) {
  switch (from) {
    case Phase::kQueued:
    case Phase::kInsufficientProof:
    case Phase::kRetrying:
      return event == Phase::kRetrying && from == Phase::kQueued ? std::nullopt : std::optional(event);
    case Phase::kApplied:
    case Phase::kRejected:
    case Phase::kForceDiskFallback:
      // Settled phases only take their own event again.
      if (event == from) return event;
      return std::nullopt;
  }
  return std::nullopt;
}

// Every editor patch fact is stamped with a bridge generation.
bool refuse_other_bridge_generation(P& p, uint64_t actor_generation) {
  if (owner_generation_matches(p, OwnerRole::kEditorIpcBridge, actor_generation)) return false;
  record_stale(p, StateDomain::kTransport, OwnerRole::kEditorIpcBridge);
  return true;
}

// Whether the patch took the event.
bool patch_event(P& p, const std::string& patch_id, uint64_t generation, Phase event) {
  p.transport.editor_generation = generation;
  auto& patch = p.transport.patches[patch_id];
  patch.actor_generation = generation;
  auto moved = move_patch_phase(patch.phase, event);
  if (moved) patch.phase = *moved;
  return moved.has_value();
}

// Whether the outcome was accepted and its patch event taken.
bool patch_outcome(P& p, const std::string& patch_id, uint64_t generation, PatchOutcome outcome) {
  auto& t = p.transport;
  auto accepted = t.accepted_outcomes.find(patch_id);
  if (accepted != t.accepted_outcomes.end() && accepted->second != outcome) return false;
  if (accepted == t.accepted_outcomes.end()) {
    auto patch = t.patches.find(patch_id);
    if (patch != t.patches.end()) {
      const Phase opposite = outcome == PatchOutcome::kApplied ? Phase::kRejected : Phase::kApplied;
      if (patch->second.phase == opposite) return false;
    }
  }
  std::string key = editor_patch_outcome_key(patch_id, generation, outcome);
  if (t.accepted_outcome_keys.contains(key) || t.refused_outcome_keys.contains(key)) return false;
  if (t.editor_generation && *t.editor_generation != generation) {
    t.refused_outcome_keys.insert(std::move(key));
    return false;
  }
  t.accepted_outcomes[patch_id] = outcome;
  t.accepted_outcome_keys.insert(std::move(key));
  return patch_event(p, patch_id, generation, outcome == PatchOutcome::kApplied ? Phase::kApplied : Phase::kRejected);
}

template <class Entry, class Fact>
void observe_visible_write(P& p, std::map<std::string, Entry>& entries, const Fact& f, Entry entry) {
  auto existing = entries.find(f.commit_candidate_hash);
  if (existing != entries.end() && existing->second.model_revision > f.model_revision) return;
  auto& latest = p.visible_write.latest_model_revision;
  latest = latest ? std::max(*latest, f.model_revision) : f.model_revision;
  entries[f.commit_candidate_hash] = std::move(entry);
}

}  // namespace

bool transport_shows_patch_applied(const P& p, std::string_view patch_id) {
  const auto& t = p.transport;
  auto outcome = t.accepted_outcomes.find(std::string(patch_id));
  if (outcome != t.accepted_outcomes.end()) return outcome->second == PatchOutcome::kApplied;
  auto patch = t.patches.find(std::string(patch_id));
  return patch != t.patches.end() && patch->second.phase == Phase::kApplied;
}

void apply(P& p, const EditorPatchQueued& f) {
  if (refuse_other_bridge_generation(p, f.actor_generation)) return;
  patch_event(p, f.patch_id, f.actor_generation, Phase::kQueued);
}

void apply(P& p, const IpcProofInsufficient& f) {
  if (refuse_other_bridge_generation(p, f.actor_generation)) return;
  patch_event(p, f.patch_id, f.actor_generation, Phase::kInsufficientProof);
  p.transport.last_unproven_reason = f.reason;
}

void apply(P& p, const EditorPatchRetryRequested& f) {
  if (refuse_other_bridge_generation(p, f.actor_generation)) return;
  patch_event(p, f.patch_id, f.actor_generation, Phase::kRetrying);
  p.transport.last_retry_reason = f.reason;
}

void apply(P& p, const ForceDiskFallbackRecorded& f) {
  if (refuse_other_bridge_generation(p, f.actor_generation)) return;
  patch_event(p, f.patch_id, f.actor_generation, Phase::kForceDiskFallback);
  p.transport.force_disk_reason = f.reason;
}

void apply(P& p, const EditorPatchApplied& f) {
  if (refuse_other_bridge_generation(p, f.actor_generation)) return;
  patch_outcome(p, f.patch_id, f.actor_generation, PatchOutcome::kApplied);
  // The closeout's patch reached the editor whatever the outcome did.
  if (p.closeout.patch_id == f.patch_id)
    raise_write_phase_below(p, WritePhase::kReplicaVisible, WritePhase::kDiskProjected);
}

void apply(P& p, const EditorPatchRejected& f) {
  if (refuse_other_bridge_generation(p, f.actor_generation)) return;
  if (patch_outcome(p, f.patch_id, f.actor_generation, PatchOutcome::kRejected))
    p.transport.last_rejected_reason = f.reason;
}

void apply(P& p, const VisibleWriteCommitCandidateObserved& f) {
  observe_visible_write(p, p.visible_write.commit_candidates, f,
                        VisibleWriteCommitCandidateProjection{f.patch_id, f.model_revision, f.editor_visible_hash,
                                                              f.commit_candidate_hash, f.source,
                                                              f.commit_candidate_content});
}

void apply(P& p, const VisibleWriteMaterializedCarryForwardObserved& f) {
  observe_visible_write(p, p.visible_write.materialized_carry_forward, f,
                        VisibleWriteMaterializedCarryForwardProjection{f.model_revision, f.live_buffer_hash,
                                                                       f.file_content_hash, f.commit_candidate_hash,
                                                                       f.source});
}

}  // namespace tavrin::supervisor::fold
