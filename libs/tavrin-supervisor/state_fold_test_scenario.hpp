#pragma once
// A document history that leaves every section of the projection populated,
// with checkpoints superseded along the way: for tests and benchmarks of the
// fold, the event log and its retention. Not used by the program.

#include <string>
#include <vector>

#include "tavrin-supervisor/state_fact.hpp"

namespace tavrin::supervisor::testing {

inline std::vector<StateFact> every_section_facts(const std::string& doc) {
  using Reason = WriteDeferralReason;
  return {
      StateFact{SupervisorHosting{.document_hash = doc, .pane_session = "pane-1", .lease_epoch = 1}},
      StateFact{OwnerGenerationChanged{.document_hash = doc, .owner = OwnerRole::kEditorIpcBridge, .generation = 2}},
      StateFact{OwnerGenerationChanged{.document_hash = doc, .owner = OwnerRole::kRouteDispatch, .generation = 3}},
      StateFact{DocumentBaselineCheckpointed{.document_hash = doc, .generation = 1, .content_hash = "b1",
                                             .content = "old baseline"}},
      StateFact{DocumentBaselineCheckpointed{.document_hash = doc, .generation = 2, .content_hash = "b2",
                                             .content = "baseline"}},
      StateFact{UndoCheckpointed{.document_hash = doc, .generation = 1, .content_hash = "u1",
                                 .content = "key [REDACTED_OPENAI]"}},
      StateFact{BaselineSaved{.document_hash = doc, .cycle_id = "c1", .baseline_hash = "bh"}},
      StateFact{CrdtRecoveryProjectionCheckpointed{.document_hash = doc, .generation = 4,
                                                   .projection_sha256 = "ps", .projection_base64 = "AA==",
                                                   .lineage = "l"}},
      StateFact{EditorOpCaptureCheckpointed{.document_hash = doc, .canonical_path = "/d.md", .epoch = 1,
                                            .base_hash = "bh", .ops_json = "[]", .updated_ms = 5}},
      StateFact{FileWatchChangeObserved{.document_hash = doc, .path = "/d.md", .watch_generation = 1,
                                        .content_hash = "w"}},
      StateFact{DocumentDiskWriteObserved{.document_hash = doc, .generation = 10, .content_len = 3,
                                          .content_hash = "dw", .write_id = "w1", .actor = "tavrin"}},
      StateFact{PreflightStarted{.document_hash = doc, .cycle_id = "c1", .session_id = "s1"}},
      StateFact{TurnIntentCheckpointed{.document_hash = doc, .cycle_id = "c1", .checkpoint_sequence = 1,
                                       .state_sha256 = "t1", .state_json = "{}"}},
      StateFact{TurnIntentCheckpointed{.document_hash = doc, .cycle_id = "c1", .checkpoint_sequence = 2,
                                       .state_sha256 = "t2", .state_json = "{\"n\":2}"}},
      StateFact{ResponseCaptured{.document_hash = doc, .cycle_id = "c1", .capture_id = "cap",
                                 .response_sha256 = "rs", .response_body = "the answer\n"}},
      StateFact{DocumentWriteDeferred{.document_hash = doc, .intent_id = "i1", .expected_hash = "e",
                                      .target_hash = "t", .target_content = "doc\nthe answer\n",
                                      .source = DeferredWriteSource::from_text("pending_write"),
                                      .reason = Reason::from_text("editor_projection_pending")}},
      StateFact{DocumentCompactProjectionRetained{.document_hash = doc, .continuation_id = "k", .file = "/d.md",
                                                  .live_content = "l", .committed_content = "c"}},
      StateFact{QueueHeadSelected{.document_hash = doc, .node_key = "q1", .prompt_text = "do it",
                                  .hosting_epoch = 1}},
      StateFact{QueueContextClearStarted{.document_hash = doc, .file = "/d.md", .target = "t", .harness = "h",
                                         .command = "/clear", .clear_epoch = 1, .marked_secs = 9}},
      StateFact{EditorPatchQueued{.document_hash = doc, .patch_id = "p1", .actor_generation = 2}},
      StateFact{EditorPatchApplied{.document_hash = doc, .patch_id = "p1", .actor_generation = 2}},
      StateFact{VisibleWriteCommitCandidateObserved{.document_hash = doc, .patch_id = "p1", .model_revision = 3,
                                                    .editor_visible_hash = "v", .commit_candidate_hash = "cc",
                                                    .source = "editor"}},
      StateFact{SupervisorRecycleRequested{.document_hash = doc, .reason = "stale", .recycle_epoch = 1}},
      StateFact{ActorLifecycleObserved{.document_hash = doc, .owner = OwnerRole::kSupervisor, .generation = 1,
                                       .event = ActorLifecycleEvent::kReadyObserved}},
      StateFact{StartupMissRecorded{.document_hash = doc, .file = "/d.md", .pane_id = "%1", .session_id = "s1",
                                    .harness = "h", .timestamp = 100, .origin = "fresh_start"}},
      StateFact{RouteSubmitStarted{.document_hash = doc, .pane_id = "%1", .harness = "h", .reason = "r",
                                   .submit_epoch = 1}},
      StateFact{RoutePaneObserved{.document_hash = doc, .pane_id = "%1", .actor_generation = 3}},
      StateFact{DispatchProofObserved{.document_hash = doc, .actor_generation = 3, .proof_id = "proof"}},
      StateFact{TerminalCloseoutProofRecorded{.document_hash = doc, .cycle_id = "c0", .last_event = "commit"}},
      StateFact{ProofMarkerObserved{.document_hash = doc, .marker = "m", .source = "s"}},
      StateFact{ProofMarkerDisproved{.document_hash = doc, .marker = "m", .source = "t"}},
      // Refused as stale: leaves one recorded refusal.
      StateFact{EditorOpCaptureCleared{.document_hash = doc, .epoch = 0}},
  };
}

// The facts as events with ids derived from their position.
inline std::vector<StateEvent> every_section_events(const std::string& doc) {
  std::vector<StateEvent> events;
  for (StateFact& fact : every_section_facts(doc))
    events.push_back(StateEvent{doc + ":" + std::to_string(events.size()), std::nullopt, std::move(fact)});
  return events;
}

}  // namespace tavrin::supervisor::testing
