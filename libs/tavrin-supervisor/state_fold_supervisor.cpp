// The supervisor section (recycles, writer-role generations and actor
// phases, the startup miss), the route section (submits, readiness,
// dispatch proofs) and the proof section (terminal closeouts, recovery
// evidence, prompt markers).

#include "tavrin-supervisor/phase_transitions.hpp"
#include "tavrin-supervisor/state_fold_sections.hpp"

namespace tavrin::supervisor::fold {

namespace {

using Event = ActorLifecycleEvent;
using Readiness = RouteReadiness;

template <class Fact>
void apply_recycle(P& p, const Fact& f, SupervisorRecyclePhase to) {
  auto& recycle = p.supervisor.recycle;
  const SupervisorRecyclePhase phase = recycle ? recycle->phase : SupervisorRecyclePhase::kSettled;
  if (f.recycle_epoch < (recycle ? recycle->recycle_epoch : 0)) return;
  if (to == SupervisorRecyclePhase::kRequested && phase == SupervisorRecyclePhase::kInFlight) return;
  recycle = SupervisorRecycleProjection{to, f.reason, f.recycle_epoch, f.marked_secs};
}

template <class Fact>
void apply_submit(P& p, const Fact& f, RouteSubmitPhase to) {
  auto& submit = p.route.submit;
  if (f.submit_epoch < (submit ? submit->submit_epoch : 0)) return;
  submit = RouteSubmitProjection{to, f.pane_id, f.harness, f.reason, f.submit_epoch, f.marked_secs};
}

// Actor facts of another generation of their role are refused.
bool refuse_other_owner_generation(P& p, OwnerRole owner, uint64_t generation) {
  if (owner_generation_matches(p, owner, generation)) return false;
  record_stale(p, StateDomain::kSupervisor, owner);
  return true;
}

OwnerProjection& owner_entry(P& p, OwnerRole owner, uint64_t generation) {
  auto [entry, created] = p.supervisor.owners.try_emplace(owner);
  entry->second.generation = generation;
  return entry->second;
}

void move_owner(OwnerProjection& owner, Event event) {
  if (auto moved = transition_owner_phase(owner.phase, event)) owner.phase = *moved;
}

bool refuse_other_route_generation(P& p, uint64_t actor_generation) {
  if (owner_generation_matches(p, OwnerRole::kRouteDispatch, actor_generation)) return false;
  record_stale(p, StateDomain::kRoute, OwnerRole::kRouteDispatch);
  return true;
}

void move_route(P& p, RouteReadinessEvent event) {
  if (auto moved = transition_route_readiness(p.route.readiness, event)) p.route.readiness = *moved;
}

template <class Fact>
void apply_marker(P& p, const Fact& f, ProofMarkerPhase to) {
  auto& marker = p.proof.markers[f.marker];
  marker.sources.insert(f.source);
  // The first decisive fact wins for good.
  if (marker.phase == ProofMarkerPhase::kUnknown || marker.phase == to) marker.phase = to;
}

}  // namespace

void apply(P& p, const SupervisorRecycleRequested& f) { apply_recycle(p, f, SupervisorRecyclePhase::kRequested); }
void apply(P& p, const SupervisorRecycleStarted& f) { apply_recycle(p, f, SupervisorRecyclePhase::kInFlight); }
void apply(P& p, const SupervisorRecycleSettled& f) { apply_recycle(p, f, SupervisorRecyclePhase::kSettled); }

void apply(P& p, const RouteSubmitStarted& f) { apply_submit(p, f, RouteSubmitPhase::kInFlight); }
void apply(P& p, const RouteSubmitSettled& f) { apply_submit(p, f, RouteSubmitPhase::kIdle); }
void apply(P& p, const RouteSubmitBlocked& f) { apply_submit(p, f, RouteSubmitPhase::kBlocked); }

void apply(P& p, const OwnerGenerationChanged& f) {
  p.supervisor.owners[f.owner] = OwnerProjection{f.generation, ActorPhase::kStarting, {}};
  if (f.owner == OwnerRole::kEditorIpcBridge) p.transport.editor_generation = f.generation;
  if (f.owner == OwnerRole::kRouteDispatch) {
    p.route.generation = f.generation;
    p.route.readiness = Readiness::kUnknown;
  }
}

void apply(P& p, const ActorLifecycleObserved& f) {
  if (refuse_other_owner_generation(p, f.owner, f.generation)) return;
  move_owner(owner_entry(p, f.owner, f.generation), f.event);
}

void apply(P& p, const AgentRestartPerformed& f) {
  if (refuse_other_owner_generation(p, f.owner, f.generation)) return;
  move_owner(owner_entry(p, f.owner, f.generation), Event::kRestartPerformed);
}

void apply(P& p, const CapabilityProofObserved& f) {
  if (refuse_other_owner_generation(p, f.owner, f.generation)) return;
  OwnerProjection& owner = owner_entry(p, f.owner, f.generation);
  owner.capabilities.insert(f.capability);
  move_owner(owner, Event::kCapabilityProofObserved);
}

void apply(P& p, const StartupMissRecorded& f) {
  p.supervisor.startup_miss =
      StartupMissProjection{f.file, f.pane_id, f.session_id, f.harness, f.timestamp, f.origin, f.cycle_baseline_id};
}

void apply(P& p, const StartupMissCleared& f) {
  auto& miss = p.supervisor.startup_miss;
  if (miss && miss->pane_id == f.pane_id && miss->session_id == f.session_id && miss->timestamp == f.timestamp)
    miss.reset();
}

void apply(P& p, const StartingActorTimeoutRecorded& f) {
  p.route.starting_actor_timeout = StartingActorTimeoutProjection{f.pane_id, f.generation, f.log_line};
}

void apply(P& p, const StartingActorTimeoutCleared& f) {
  auto& timeout = p.route.starting_actor_timeout;
  if (timeout && timeout->pane_id == f.pane_id && timeout->generation == f.generation) timeout.reset();
}

void apply(P& p, const RoutePaneObserved& f) {
  if (refuse_other_route_generation(p, f.actor_generation)) return;
  p.route.pane_id = f.pane_id;
  p.route.generation = f.actor_generation;
  move_route(p, RouteReadinessEvent::kPaneObserved);
}

void apply(P& p, const RouteReadinessObserved& f) {
  if (refuse_other_route_generation(p, f.actor_generation)) return;
  p.route.generation = f.actor_generation;
  move_route(p, f.event);
}

void apply(P& p, const DispatchProofObserved& f) {
  if (refuse_other_route_generation(p, f.actor_generation)) return;
  p.route.generation = f.actor_generation;
  move_route(p, RouteReadinessEvent::kDispatchProven);
  p.route.dispatch_proofs.insert(f.proof_id);
}

void apply(P& p, const TerminalCloseoutProofRecorded& f) {
  p.proof.latest_terminal_closeout_cycle_id = f.cycle_id;
  p.proof.terminal_closeouts[f.cycle_id] = TerminalCloseoutProofProjection{
      f.cycle_id, f.last_event, f.did_commit, f.file_hash, f.snapshot_hash, f.head_hash, f.state_file_hash_matches,
      f.state_snapshot_hash_matches, f.agreement, f.response_materialized_in_head, f.capture_id, f.response_sha256,
      f.recorded_at_ms};
}

void apply(P& p, const CloseoutRecoveryEvidenceRecorded& f) {
  p.proof.latest_closeout_recovery_evidence_key = f.evidence_key;
  p.proof.closeout_recovery_evidence[f.evidence_key] = CloseoutRecoveryEvidenceProjection{
      f.evidence_key,          f.visible_markdown_hash,   f.snapshot_hash,
      f.active_cycle_id,       f.active_cycle_phase,      f.active_capture_id,
      f.active_capture_cycle_id, f.active_capture_state,  f.active_capture_response_sha256,
      f.response_body,         f.queue_only_drift,        f.snapshot_head_drift,
      f.snapshot_visible_drift, f.editor_ipc,             f.binary_freshness,
      f.recorded_at_ms};
}

void apply(P& p, const ProofMarkerObserved& f) { apply_marker(p, f, ProofMarkerPhase::kObserved); }
void apply(P& p, const ProofMarkerDisproved& f) { apply_marker(p, f, ProofMarkerPhase::kDisproved); }

}  // namespace tavrin::supervisor::fold
