#pragma once
// The fold's section handlers, one overload per fact kind, and the stale
// rules they share. Internal to the fold.

#include <cstdint>

#include "tavrin-supervisor/document_state_projection.hpp"
#include "tavrin-supervisor/state_fact.hpp"

namespace tavrin::supervisor::fold {

using P = DocumentStateProjection;

uint64_t saturating_increment(uint64_t value);
// Passes when the role has no recorded generation or exactly this one.
bool owner_generation_matches(const P& p, OwnerRole role, uint64_t generation);
void record_stale(P& p, StateDomain domain, OwnerRole owner);
// `A`–`Z` folded to `a`–`z`, nothing else.
bool ascii_case_insensitive_equal(std::string_view a, std::string_view b);
// The write phase rises to `to` unless it already stands at one of the
// phases `to` may not overwrite (`ceiling` and above).
void raise_write_phase_below(P& p, WritePhase to, WritePhase ceiling);

// Document section (and the closeout write phase they move).
void apply(P&, const BaselineSaved&);
void apply(P&, const DocumentBaselineCheckpointed&);
void apply(P&, const DocumentBaselineCleared&);
void apply(P&, const UndoCheckpointed&);
void apply(P&, const UndoCheckpointCleared&);
void apply(P&, const CrdtRecoveryProjectionCheckpointed&);
void apply(P&, const CrdtRecoveryProjectionCleared&);
void apply(P&, const EditorOpCaptureCheckpointed&);
void apply(P&, const EditorOpCaptureCleared&);
void apply(P&, const FileWatchChangeObserved&);
void apply(P&, const DocumentDiskWriteObserved&);
void apply(P&, const DocumentAuthorityObserved&);
void apply(P&, const DocumentWriteDeferred&);
void apply(P&, const DocumentWriteConverged&);
void apply(P&, const DocumentCompactProjectionRetained&);
void apply(P&, const DocumentCompactProjectionSettled&);

// Closeout section.
void apply(P&, const PreflightStarted&);
void apply(P&, const TurnIntentCheckpointed&);
void apply(P&, const RealtimeSteeringObserved&);
void apply(P&, const ResponseCaptured&);
void apply(P&, const CloseoutOwnerClaimed&);
void apply(P&, const CloseoutOwnerReleased&);
void apply(P&, const CapturedResponseRetired&);
void apply(P&, const CapturedResponseReactivated&);
void apply(P&, const ResponseDraftCheckpointed&);
void apply(P&, const ResponseDraftCleared&);
void apply(P&, const ResponseReplayObserved&);
void apply(P&, const WriteApplied&);
void apply(P&, const ResponseCellAdded&);
void apply(P&, const CommitObserved&);
void apply(P&, const SessionCheckPassed&);
void apply(P&, const CycleAbandoned&);
void apply(P&, const FalseStaleCaptureReactivated&);
void apply(P&, const DocumentCellMergeConflictObserved&);

// Queue section and hosting.
void apply(P&, const QueueHeadSelected&);
void apply(P&, const QueueHeadDeferred&);
void apply(P&, const QueueHeadCompleted&);
void apply(P&, const QueueWorklistProjected&);
void apply(P&, const QueueContextClearStarted&);
void apply(P&, const QueueContextClearSettled&);
void apply(P&, const QueueContextClearDeferred&);
void apply(P&, const QueueDrainStallContinuationRecorded&);
void apply(P&, const QueueDrainStallContinuationCleared&);
void apply(P&, const SupervisorHosting&);

// Transport and visible-write sections.
void apply(P&, const EditorPatchQueued&);
void apply(P&, const EditorPatchApplied&);
void apply(P&, const EditorPatchRejected&);
void apply(P&, const IpcProofInsufficient&);
void apply(P&, const EditorPatchRetryRequested&);
void apply(P&, const ForceDiskFallbackRecorded&);
void apply(P&, const VisibleWriteCommitCandidateObserved&);
void apply(P&, const VisibleWriteMaterializedCarryForwardObserved&);
// Whether the patch counts as applied: its accepted outcome, or without one
// its phase.
bool transport_shows_patch_applied(const P& p, std::string_view patch_id);

// Supervisor, route and proof sections.
void apply(P&, const SupervisorRecycleRequested&);
void apply(P&, const SupervisorRecycleStarted&);
void apply(P&, const SupervisorRecycleSettled&);
void apply(P&, const RouteSubmitStarted&);
void apply(P&, const RouteSubmitSettled&);
void apply(P&, const RouteSubmitBlocked&);
void apply(P&, const OwnerGenerationChanged&);
void apply(P&, const ActorLifecycleObserved&);
void apply(P&, const AgentRestartPerformed&);
void apply(P&, const CapabilityProofObserved&);
void apply(P&, const StartupMissRecorded&);
void apply(P&, const StartupMissCleared&);
void apply(P&, const StartingActorTimeoutRecorded&);
void apply(P&, const StartingActorTimeoutCleared&);
void apply(P&, const RoutePaneObserved&);
void apply(P&, const RouteReadinessObserved&);
void apply(P&, const DispatchProofObserved&);
void apply(P&, const TerminalCloseoutProofRecorded&);
void apply(P&, const CloseoutRecoveryEvidenceRecorded&);
void apply(P&, const ProofMarkerObserved&);
void apply(P&, const ProofMarkerDisproved&);

// Kinds the fold accepts and ignores.
inline void apply(P&, const DocumentSessionIdentityObserved&) {}
inline void apply(P&, const LegacyMergeConflictCarriedForward&) {}

}  // namespace tavrin::supervisor::fold
