#include "tavrin-supervisor/phase_transitions.hpp"

namespace tavrin::supervisor {

std::optional<RouteReadiness> transition_route_readiness(RouteReadiness current, RouteReadinessEvent event) {
  using R = RouteReadiness;
  // Each dispatch step follows the one before it or repeats itself.
  auto step = [current](R before, R to) -> std::optional<R> {
    if (current == before || current == to) return to;
    return std::nullopt;
  };
  switch (event) {
    case RouteReadinessEvent::kPaneObserved:
      if (current == R::kUnknown || current == R::kPaneKnown || current == R::kBlocked) return R::kPaneKnown;
      return std::nullopt;
    case RouteReadinessEvent::kPromptReady:
      return step(R::kPaneKnown, R::kPromptReady);
    case RouteReadinessEvent::kDispatchAuthorized:
      return step(R::kPromptReady, R::kDispatchAuthorized);
    case RouteReadinessEvent::kDispatchAccepted:
      return step(R::kDispatchAuthorized, R::kDispatchAccepted);
    case RouteReadinessEvent::kDispatchProven:
      return step(R::kDispatchAccepted, R::kDispatchProven);
    case RouteReadinessEvent::kBlocked:
      return R::kBlocked;
    case RouteReadinessEvent::kReset:
      return R::kUnknown;
  }
  return std::nullopt;
}

std::optional<OwnerPhase> transition_owner_phase(OwnerPhase current, ActorLifecycleEvent event) {
  using E = ActorLifecycleEvent;
  using O = OwnerPhase;
  const bool closed = current == O::kClosed;
  switch (event) {
    case E::kStartingObserved:
      if (!closed) return O::kStarting;
      break;
    case E::kReadyObserved:
    case E::kCapabilityProofObserved:
      if (!closed) return O::kReady;
      break;
    case E::kBusyObserved:
      if (current == O::kReady || current == O::kBusy) return O::kBusy;
      break;
    case E::kWaitingInputObserved:
      if (current == O::kStarting || current == O::kReady || current == O::kBusy || current == O::kWaitingInput)
        return O::kWaitingInput;
      break;
    case E::kRestartRequested:
      if (!closed) return O::kRestarting;
      break;
    case E::kRestartPerformed:
      if (current == O::kRestarting || current == O::kStale) return O::kStarting;
      break;
    case E::kStaleObserved:
      if (!closed) return O::kStale;
      break;
    case E::kClosedObserved:
      return O::kClosed;
  }
  return std::nullopt;
}

std::optional<QueueHeadPhase> transition_queue_head_phase(QueueHeadPhase current, QueueHeadEvent event) {
  if (event == QueueHeadEvent::kCompleted) return QueueHeadPhase::kCompleted;
  if (current == QueueHeadPhase::kCompleted) return std::nullopt;
  return event == QueueHeadEvent::kSelected ? QueueHeadPhase::kSelected : QueueHeadPhase::kDeferred;
}

std::optional<ActiveCyclePhase> transition_cycle_phase(ActiveCyclePhase current, CycleEvent event) {
  using P = ActiveCyclePhase;
  const bool open = current == P::kPreflightStarted || current == P::kResponseCaptured;
  const bool unfinished = open || current == P::kWriteApplied;
  switch (event) {
    case CycleEvent::kOpen:
      return P::kPreflightStarted;
    case CycleEvent::kCapture:
      if (open) return P::kResponseCaptured;
      break;
    case CycleEvent::kApplyWrite:
      if (unfinished) return P::kWriteApplied;
      break;
    case CycleEvent::kCommit:
      if (current != P::kAbandoned) return P::kCommitted;
      break;
    case CycleEvent::kAbandon:
      if (unfinished) return P::kAbandoned;
      break;
    case CycleEvent::kReadmit:
      if (unfinished) return P::kPreflightStarted;
      break;
  }
  return std::nullopt;
}

}  // namespace tavrin::supervisor
