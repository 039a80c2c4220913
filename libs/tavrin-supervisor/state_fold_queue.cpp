// The queue section and the hosting record: queue heads and the worklist
// (refused when stamped with an earlier hosting), context clears and drain
// stalls (guarded by their own epochs), and the hosting that starts the
// queue afresh when it changes.

#include "tavrin-supervisor/phase_transitions.hpp"
#include "tavrin-supervisor/state_fold_sections.hpp"

namespace tavrin::supervisor::fold {

namespace {

// Queue head and worklist facts of an earlier hosting are refused.
bool refuse_earlier_hosting(P& p, const std::optional<uint64_t>& hosting_epoch) {
  if (!hosting_epoch || !p.hosting || *hosting_epoch >= p.hosting->hosting_epoch) return false;
  record_stale(p, StateDomain::kQueue, OwnerRole::kQueueOrchestrator);
  return true;
}

void leave_active(QueueProjection& queue, const std::string& node_key) {
  if (queue.active_head == node_key) queue.active_head.reset();
  queue.active_heads.erase(node_key);
}

template <class Fact>
void apply_context_clear(P& p, const Fact& f, QueueContextClearPhase phase) {
  auto& clear = p.queue.context_clear;
  if (f.clear_epoch < clear.clear_epoch) return;
  clear.phase = phase;
  clear.file = f.file;
  clear.target = f.target;
  clear.harness = f.harness;
  clear.command = f.command;
  clear.source = f.source;
  if constexpr (!std::is_same_v<Fact, QueueContextClearSettled>) {
    clear.head_sha256 = f.head_sha256;
    clear.head_bytes = f.head_bytes;
  }
  clear.clear_epoch = f.clear_epoch;
  clear.marked_secs = f.marked_secs;
}

}  // namespace

void apply(P& p, const QueueHeadSelected& f) {
  if (refuse_earlier_hosting(p, f.hosting_epoch)) return;
  auto& head = p.queue.heads[f.node_key];
  if (f.backlog_id) head.backlog_id = f.backlog_id;
  if (f.prompt_text) head.prompt_text = f.prompt_text;
  head.drainable = f.drainable;
  head.defer_reason.reset();
  auto moved = transition_queue_head_phase(head.phase, QueueHeadEvent::kSelected);
  if (!moved) return;
  head.phase = *moved;
  p.queue.active_head = f.node_key;
  p.queue.active_heads.insert(f.node_key);
}

void apply(P& p, const QueueHeadDeferred& f) {
  if (refuse_earlier_hosting(p, f.hosting_epoch)) return;
  auto& head = p.queue.heads[f.node_key];
  head.defer_reason = f.reason;
  head.drainable = false;
  if (auto moved = transition_queue_head_phase(head.phase, QueueHeadEvent::kDeferred)) head.phase = *moved;
  leave_active(p.queue, f.node_key);
}

void apply(P& p, const QueueHeadCompleted& f) {
  if (refuse_earlier_hosting(p, f.hosting_epoch)) return;
  auto& head = p.queue.heads[f.node_key];
  if (f.backlog_id) head.backlog_id = f.backlog_id;
  head.phase = *transition_queue_head_phase(head.phase, QueueHeadEvent::kCompleted);
  p.queue.completed_heads.insert(f.node_key);
  leave_active(p.queue, f.node_key);
}

void apply(P& p, const QueueWorklistProjected& f) {
  if (refuse_earlier_hosting(p, f.hosting_epoch)) return;
  p.queue.worklist_queue_hash = f.queue_hash;
  p.queue.worklist_active = f.active;
  p.queue.worklist = f.active ? f.entries : std::vector<QueueWorklistEntry>{};
}

void apply(P& p, const QueueContextClearStarted& f) { apply_context_clear(p, f, QueueContextClearPhase::kInFlight); }
void apply(P& p, const QueueContextClearSettled& f) { apply_context_clear(p, f, QueueContextClearPhase::kIdle); }
void apply(P& p, const QueueContextClearDeferred& f) { apply_context_clear(p, f, QueueContextClearPhase::kDeferred); }

void apply(P& p, const QueueDrainStallContinuationRecorded& f) {
  auto& stall = p.queue.drain_stall;
  if (f.stall_epoch < stall.stall_epoch) return;
  stall.phase = QueueDrainStallPhase::kPending;
  stall.file = f.file;
  stall.stall_epoch = f.stall_epoch;
  stall.cycle_id = f.cycle_id;
  stall.recorded_secs = f.recorded_secs;
  stall.cleared_secs = 0;
  stall.clear_reason.reset();
}

void apply(P& p, const QueueDrainStallContinuationCleared& f) {
  auto& stall = p.queue.drain_stall;
  if (f.stall_epoch < stall.stall_epoch) return;
  stall.phase = QueueDrainStallPhase::kIdle;
  stall.file = f.file;
  stall.stall_epoch = f.stall_epoch;
  stall.cleared_secs = f.cleared_secs;
  stall.clear_reason = f.reason;
}

void apply(P& p, const SupervisorHosting& f) {
  const bool same_hosting =
      p.hosting && p.hosting->pane_session == f.pane_session && p.hosting->lease_epoch >= f.lease_epoch;
  uint64_t hosting_epoch = p.hosting ? p.hosting->hosting_epoch : 0;
  if (!same_hosting) {
    p.queue = QueueProjection{};
    hosting_epoch = saturating_increment(hosting_epoch);
  }
  // In the same hosting the stored lease epoch follows the fact, even
  // downwards: the pane session, not the lease, decides the hosting.
  p.hosting = SupervisorHostingProjection{f.pane_session, f.lease_epoch, hosting_epoch};
}

}  // namespace tavrin::supervisor::fold
