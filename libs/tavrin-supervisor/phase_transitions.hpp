#pragma once
// The phase tables of the document state: each gives, for a current phase
// and an event, the next phase or none when the move is refused (the caller
// then keeps the phase it holds). Pure functions of their arguments.

#include <cstdint>
#include <optional>

#include "tavrin-supervisor/document_state_projection.hpp"

namespace tavrin::supervisor {

using OwnerPhase = ActorPhase;

enum class QueueHeadEvent : uint8_t { kSelected, kDeferred, kCompleted };

// What moves a turn cycle: opening it, capturing its response, applying
// its write, committing, abandoning, and re-admitting an unfinished cycle.
enum class CycleEvent : uint8_t { kOpen, kCapture, kApplyWrite, kCommit, kAbandon, kReadmit };

std::optional<RouteReadiness> transition_route_readiness(RouteReadiness current, RouteReadinessEvent event);
std::optional<OwnerPhase> transition_owner_phase(OwnerPhase current, ActorLifecycleEvent event);
std::optional<QueueHeadPhase> transition_queue_head_phase(QueueHeadPhase current, QueueHeadEvent event);
std::optional<ActiveCyclePhase> transition_cycle_phase(ActiveCyclePhase current, CycleEvent event);

}  // namespace tavrin::supervisor
