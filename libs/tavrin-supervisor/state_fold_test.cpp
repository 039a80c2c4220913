#include "tavrin-supervisor/state_fold.hpp"

#include <gtest/gtest.h>

#include "tavrin-supervisor/state_fold_test_scenario.hpp"

namespace tavrin::supervisor {
namespace {

const std::string kDoc = "doc";

DocumentStateProjection fold(const std::vector<StateFact>& facts) {
  DocumentStateProjection projection = new_document_state_projection(kDoc);
  for (const StateFact& fact : facts) apply_state_fact(projection, fact);
  return projection;
}

StateEvent event(std::string id, StateFact fact) { return StateEvent{std::move(id), std::nullopt, std::move(fact)}; }

using Stale = std::vector<RejectedStaleEvent>;

TEST(StateFold, FoldingTheSameRowsTwiceGivesEqualProjections) {
  auto events = testing::every_section_events(kDoc);
  auto first = project_document_events(events, kDoc);
  auto second = project_document_events(events, kDoc);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, *second);
  EXPECT_NE(*first, new_document_state_projection(kDoc));
}

TEST(StateFold, ProjectsOnlyTheDocumentsFirstOccurrenceOfEachEvent) {
  std::vector<StateEvent> events{
      event("a", StateFact{BaselineSaved{.document_hash = kDoc, .cycle_id = "c1", .baseline_hash = "h1"}}),
      event("a", StateFact{BaselineSaved{.document_hash = kDoc, .cycle_id = "c2", .baseline_hash = "h2"}}),
      event("b", StateFact{BaselineSaved{.document_hash = "DOC", .cycle_id = "c3", .baseline_hash = "h3"}}),
  };
  auto projection = project_document_events(events, kDoc);
  ASSERT_TRUE(projection);
  EXPECT_EQ(projection->document.latest_baseline->cycle_id, "c1");
  EXPECT_FALSE(project_document_events(events, "other"));
  EXPECT_EQ(count_document_state_events(events, kDoc), 1u);
}

TEST(StateFold, DocumentMapFoldsAnEventIdOnceAndCreatesProjectionsPerDocument) {
  DocumentProjectionMap map;
  project_event_into_document_map(map, event("e", StateFact{SessionCheckPassed{.document_hash = "x", .cycle_id = "c"}}));
  project_event_into_document_map(
      map, event("e", StateFact{BaselineSaved{.document_hash = "x", .cycle_id = "c", .baseline_hash = "h"}}));
  project_event_into_document_map(
      map, event("f", StateFact{BaselineSaved{.document_hash = "y", .cycle_id = "c", .baseline_hash = "h"}}));
  ASSERT_EQ(map.projections.size(), 2u);
  EXPECT_FALSE(map.projections.at("x").document.latest_baseline);
  EXPECT_TRUE(map.projections.at("y").document.latest_baseline);
}

TEST(StateFold, IgnoredKindsLeaveTheProjectionUnchanged) {
  auto projection = fold({
      StateFact{DocumentSessionIdentityObserved{.document_hash = kDoc, .canonical_path = "/d", .session_id = "s"}},
      StateFact{LegacyMergeConflictCarriedForward{.document_hash = kDoc, .target_cycle_id = "c"}},
  });
  EXPECT_EQ(projection, new_document_state_projection(kDoc));
}

// ---------------------------------------------------------------------------
// Document section

DocumentWriteDeferred deferral(std::string id, std::string target_hash, std::string reason = "editor_projection_pending") {
  return DocumentWriteDeferred{.document_hash = kDoc, .intent_id = std::move(id), .expected_hash = "e",
                               .target_hash = std::move(target_hash), .target_content = "content",
                               .reason = WriteDeferralReason::from_text(reason)};
}

StateFact converged(std::string id, std::string target_hash) {
  return StateFact{DocumentWriteConverged{.document_hash = kDoc, .intent_id = std::move(id),
                                          .target_hash = std::move(target_hash), .source = "disk"}};
}

TEST(StateFoldDocument, ConvergingAJournalledIntentDropsItAndEverythingBefore) {
  auto projection = fold({StateFact{deferral("A", "ha")}, StateFact{deferral("B", "hb")},
                          StateFact{deferral("C", "hc")}, converged("B", "hb")});
  ASSERT_EQ(projection.document.pending_write_journal.size(), 1u);
  EXPECT_EQ(projection.document.pending_write_journal[0].intent_id, "C");
  ASSERT_TRUE(projection.document.pending_write);
  EXPECT_EQ(projection.document.pending_write->intent_id, "C");
  EXPECT_EQ(projection.document.write_fact_ordinal, 4u);
  EXPECT_EQ(projection.document.latest_converged_write->ordinal, 4u);

  apply_state_fact(projection, converged("C", "hc"));
  EXPECT_TRUE(projection.document.pending_write_journal.empty());
  EXPECT_FALSE(projection.document.pending_write);
}

TEST(StateFoldDocument, DeferringOneIntentTwiceJournalsItOnceAndReplacesThePendingWrite) {
  auto second = deferral("A", "h2");
  auto projection = fold({StateFact{deferral("A", "h1")}, StateFact{second}});
  EXPECT_EQ(projection.document.pending_write_journal.size(), 1u);
  EXPECT_EQ(projection.document.pending_write->target_hash, "h2");
  EXPECT_EQ(projection.document.pending_write->ordinal, 2u);
}

TEST(StateFoldDocument, ExternalDiskDecisionTouchesOnlyItsSlot) {
  auto projection = fold({StateFact{deferral("A", "h", "pending_user_decision_external_disk_vs_editor")}});
  EXPECT_TRUE(projection.document.pending_external_disk);
  EXPECT_FALSE(projection.document.pending_write);
  EXPECT_TRUE(projection.document.pending_write_journal.empty());
  EXPECT_EQ(projection.document.write_fact_ordinal, 1u);
  apply_state_fact(projection, converged("A", "h"));
  EXPECT_FALSE(projection.document.pending_external_disk);
}

TEST(StateFoldDocument, CheckpointsAreLastWinsAndRecordRedactionMarkers) {
  auto projection = fold({
      StateFact{DocumentBaselineCheckpointed{.document_hash = kDoc, .generation = 5, .content_hash = "a",
                                             .content = "five"}},
      StateFact{DocumentBaselineCheckpointed{.document_hash = kDoc, .generation = 3, .content_hash = "b",
                                             .content = "three"}},
      StateFact{UndoCheckpointed{.document_hash = kDoc, .generation = 1, .content_hash = "u",
                                 .content = "token [REDACTED_GITHUB] here"}},
  });
  EXPECT_EQ(projection.document.merge_baseline_generation, 3u);
  EXPECT_EQ(projection.document.merge_baseline->content, "three");
  EXPECT_FALSE(projection.document.merge_baseline->holds_redaction_markers);
  EXPECT_TRUE(projection.document.undo_checkpoint->holds_redaction_markers);
}

TEST(StateFoldDocument, EditorOpCaptureWithAnOlderEpochIsRefusedAndRecorded) {
  auto capture = [](uint64_t epoch) {
    return StateFact{EditorOpCaptureCheckpointed{.document_hash = kDoc, .canonical_path = "/d", .epoch = epoch}};
  };
  auto projection = fold({capture(9), capture(7)});
  EXPECT_EQ(projection.document.editor_op_capture->epoch, 9u);
  EXPECT_EQ(projection.rejected_stale_events, (Stale{{StateDomain::kDocument, OwnerRole::kDocumentWriter}}));
  apply_state_fact(projection, capture(9));
  EXPECT_EQ(projection.rejected_stale_events.size(), 1u);
}

TEST(StateFoldDocument, RepeatedDiskWriteIsRefusedButStillProjectsTheResponseCell) {
  auto write = StateFact{DocumentDiskWriteObserved{.document_hash = kDoc, .generation = 4, .content_hash = "ABC"}};
  auto projection = fold({
      StateFact{ResponseCellAdded{.document_hash = kDoc, .cycle_id = "c", .operation_id = "op", .cell_id = "cell",
                                  .content_hash = "abc", .applied = true}},
      write,
      write,
  });
  EXPECT_EQ(projection.rejected_stale_events, (Stale{{StateDomain::kDocument, OwnerRole::kDocumentWriter}}));
  EXPECT_EQ(projection.closeout.write_phase, WritePhase::kDiskProjected);
}

TEST(StateFoldDocument, EditorAuthorityWinsATieAndDiskAuthorityDoesNot) {
  auto authority = [](DocumentAuthority kind, uint64_t epoch) {
    return StateFact{DocumentAuthorityObserved{.document_hash = kDoc, .authority = kind, .authority_epoch = epoch}};
  };
  auto projection = fold({authority(DocumentAuthority::kDiskReplica, 5), authority(DocumentAuthority::kEditorRelay, 5)});
  EXPECT_EQ(projection.document.latest_authority->authority, DocumentAuthority::kEditorRelay);
  EXPECT_TRUE(projection.rejected_stale_events.empty());

  projection = fold({authority(DocumentAuthority::kEditorRelay, 5), authority(DocumentAuthority::kDiskReplica, 5)});
  EXPECT_EQ(projection.document.latest_authority->authority, DocumentAuthority::kEditorRelay);
  EXPECT_TRUE(projection.document.latest_disk_authority);
  EXPECT_EQ(projection.rejected_stale_events, (Stale{{StateDomain::kDocument, OwnerRole::kDocumentWriter}}));
}

TEST(StateFoldDocument, CompactProjectionSettlesOnlyItsOwnContinuation) {
  auto projection = fold({
      StateFact{DocumentCompactProjectionRetained{.document_hash = kDoc, .continuation_id = "k1"}},
      StateFact{DocumentCompactProjectionSettled{.document_hash = kDoc, .continuation_id = "k2"}},
  });
  EXPECT_TRUE(projection.document.pending_compact_projection);
  apply_state_fact(projection, StateFact{DocumentCompactProjectionSettled{.document_hash = kDoc, .continuation_id = "k1"}});
  EXPECT_FALSE(projection.document.pending_compact_projection);
}

// ---------------------------------------------------------------------------
// Closeout section

StateFact preflight(std::string cycle) {
  return StateFact{PreflightStarted{.document_hash = kDoc, .cycle_id = std::move(cycle)}};
}
StateFact captured(std::string cycle, std::optional<std::string> body = "answer\n") {
  return StateFact{ResponseCaptured{.document_hash = kDoc, .cycle_id = std::move(cycle), .capture_id = "cap",
                                    .response_sha256 = "sha", .response_body = std::move(body)}};
}
StateFact committed(std::string cycle) {
  return StateFact{CommitObserved{.document_hash = kDoc, .cycle_id = std::move(cycle), .commit = "abc"}};
}

TEST(StateFoldCloseout, WriteAppliedForAnotherCycleOpensItClearingAllButTheIntentCheckpoint) {
  auto projection = fold({
      preflight("c1"),
      StateFact{TurnIntentCheckpointed{.document_hash = kDoc, .cycle_id = "c1", .checkpoint_sequence = 1}},
      captured("c1"),
      StateFact{WriteApplied{.document_hash = kDoc, .cycle_id = "c2"}},
  });
  EXPECT_EQ(projection.closeout.cycle_id, "c2");
  EXPECT_EQ(projection.closeout.phase, ActiveCyclePhase::kWriteApplied);
  EXPECT_FALSE(projection.closeout.capture_id);
  EXPECT_FALSE(projection.closeout.captured_response);
  EXPECT_TRUE(projection.closeout.turn_intent_checkpoint);
  EXPECT_EQ(projection.closeout.write_phase, WritePhase::kCanonicalApplied);
}

TEST(StateFoldCloseout, PreflightAgainKeepsCaptureIdsAndPendingResponse) {
  auto projection = fold({preflight("c1"), captured("c1"), preflight("c1")});
  EXPECT_EQ(projection.closeout.phase, ActiveCyclePhase::kPreflightStarted);
  EXPECT_FALSE(projection.closeout.captured_response);
  EXPECT_EQ(projection.closeout.capture_id, "cap");
  EXPECT_TRUE(projection.closeout.pending_response);
}

TEST(StateFoldCloseout, CaptureAfterCommitKeepsCommittedButRecordsTheCapture) {
  auto projection = fold({preflight("c1"), committed("c1"), captured("c1")});
  EXPECT_EQ(projection.closeout.phase, ActiveCyclePhase::kCommitted);
  EXPECT_EQ(projection.closeout.write_phase, WritePhase::kIntentCaptured);
  EXPECT_EQ(projection.closeout.capture_id, "cap");
}

// Intended: an abandonment reported after the commit cannot undo the commit,
// yet its reason is kept for the record.
TEST(StateFoldCloseout, AbandonedAfterCommitStaysCommittedWithTheReason) {
  auto projection = fold({
      preflight("c1"),
      committed("c1"),
      StateFact{CycleAbandoned{.document_hash = kDoc, .cycle_id = "c1", .reason = "late"}},
  });
  EXPECT_EQ(projection.closeout.phase, ActiveCyclePhase::kCommitted);
  EXPECT_EQ(projection.closeout.abandoned_reason, "late");
  EXPECT_EQ(projection.document.editor_op_capture_generation, 1u);
}

TEST(StateFoldCloseout, CaptureWithoutBodyRecordsIdsOnly) {
  auto projection = fold({preflight("c1"), captured("c1", std::nullopt)});
  EXPECT_EQ(projection.closeout.capture_id, "cap");
  EXPECT_FALSE(projection.closeout.captured_response);
  EXPECT_FALSE(projection.closeout.pending_response);
}

TEST(StateFoldCloseout, PendingResponseClearReasonFollowsTheLastClosingFact) {
  auto projection = fold({preflight("c1"), captured("c1"), StateFact{WriteApplied{.document_hash = kDoc, .cycle_id = "c1"}}});
  EXPECT_FALSE(projection.closeout.pending_response);
  EXPECT_EQ(projection.closeout.pending_response_clear_reason, "write_applied");
  apply_state_fact(projection, committed("c1"));
  EXPECT_EQ(projection.closeout.pending_response_clear_reason, "committed");
}

TEST(StateFoldCloseout, OwnerClaimAfterCommitAndLowerDraftCountAreIgnored) {
  auto draft = [](uint64_t count, std::string body) {
    return StateFact{ResponseDraftCheckpointed{.document_hash = kDoc, .cycle_id = "c1", .checkpoint_id = "d",
                                               .checkpoint_count = count, .response_body = std::move(body)}};
  };
  auto projection = fold({
      preflight("c1"),
      draft(3, "three"),
      draft(2, "two"),
      committed("c1"),
      StateFact{CloseoutOwnerClaimed{.document_hash = kDoc, .cycle_id = "c1", .owner_id = "o"}},
  });
  EXPECT_FALSE(projection.closeout.owner);
  EXPECT_EQ(projection.closeout.response_draft->response_body, "three");
  apply_state_fact(projection, draft(3, "again"));
  EXPECT_EQ(projection.closeout.response_draft->response_body, "again");
}

TEST(StateFoldCloseout, FalseStaleReactivationNeedsTheExactRetirementReason) {
  auto reactivate = [](std::string reason) {
    return StateFact{FalseStaleCaptureReactivated{.document_hash = kDoc, .cycle_id = "c1", .capture_id = "cap",
                                                  .response_sha256 = "sha", .retirement_reason = std::move(reason)}};
  };
  auto projection = fold({preflight("c1"), captured("c1"),
                          StateFact{CycleAbandoned{.document_hash = kDoc, .cycle_id = "c1", .reason = "stale"}},
                          reactivate("stalE")});
  EXPECT_EQ(projection.closeout.phase, ActiveCyclePhase::kAbandoned);
  apply_state_fact(projection, reactivate("stale"));
  EXPECT_EQ(projection.closeout.phase, ActiveCyclePhase::kResponseCaptured);
  EXPECT_FALSE(projection.closeout.abandoned_reason);
}

TEST(StateFoldCloseout, PendingWriteCarryingTheResponseBlocksANewCycleUntilProven) {
  std::vector<StateFact> facts{
      preflight("c1"), captured("c1"),
      StateFact{DocumentWriteDeferred{.document_hash = kDoc, .intent_id = "i", .target_hash = "t",
                                      .target_content = "doc\nanswer\n"}},
      preflight("c2"),
  };
  auto blocked = fold(facts);
  EXPECT_EQ(blocked.closeout.cycle_id, "c1");
  EXPECT_EQ(blocked.rejected_stale_events, (Stale{{StateDomain::kCloseout, OwnerRole::kDocumentWriter}}));

  facts.insert(facts.end() - 1,
               StateFact{TerminalCloseoutProofRecorded{
                   .document_hash = kDoc, .cycle_id = "c1", .did_commit = true, .file_hash = "h",
                   .snapshot_hash = "h", .head_hash = "h", .state_snapshot_hash_matches = true,
                   .capture_id = "cap", .response_sha256 = "sha"}});
  auto proven = fold(facts);
  EXPECT_EQ(proven.closeout.cycle_id, "c2");
  EXPECT_TRUE(proven.rejected_stale_events.empty());
}

// ---------------------------------------------------------------------------
// Queue section and hosting

StateFact hosting(std::string pane, uint64_t lease) {
  return StateFact{SupervisorHosting{.document_hash = kDoc, .pane_session = std::move(pane), .lease_epoch = lease}};
}
StateFact selected(std::string node, std::optional<uint64_t> epoch = std::nullopt) {
  return StateFact{QueueHeadSelected{.document_hash = kDoc, .node_key = std::move(node), .hosting_epoch = epoch}};
}

TEST(StateFoldQueue, NewHostingEmptiesTheQueueAndRefusesHeadsOfTheEarlierOne) {
  auto projection = fold({hosting("a", 1), hosting("b", 1), hosting("c", 1), selected("q1", 3)});
  EXPECT_EQ(projection.hosting->hosting_epoch, 3u);
  EXPECT_EQ(projection.queue.active_head, "q1");

  apply_state_fact(projection, hosting("d", 1));
  EXPECT_EQ(projection.hosting->hosting_epoch, 4u);
  EXPECT_EQ(projection.queue, QueueProjection{});

  apply_state_fact(projection, selected("q2", 3));
  EXPECT_EQ(projection.rejected_stale_events, (Stale{{StateDomain::kQueue, OwnerRole::kQueueOrchestrator}}));
  EXPECT_FALSE(projection.queue.active_head);
  apply_state_fact(projection, selected("q3"));
  EXPECT_EQ(projection.queue.active_head, "q3");
}

// Intended: within one pane session the hosting stays the same, and the
// stored lease epoch follows the fact even when it goes down.
TEST(StateFoldQueue, SamePaneSessionWithLowerLeaseKeepsTheHostingAndLowersTheLease) {
  auto projection = fold({hosting("a", 5), selected("q1"), hosting("a", 2)});
  EXPECT_EQ(projection.hosting, (SupervisorHostingProjection{"a", 2, 1}));
  EXPECT_EQ(projection.queue.active_head, "q1");
  apply_state_fact(projection, hosting("a", 3));
  EXPECT_EQ(projection.hosting->hosting_epoch, 2u);
}

TEST(StateFoldQueue, HeadPhasesFollowTheirTable) {
  auto projection = fold({
      selected("A"), selected("B"),
      StateFact{QueueHeadDeferred{.document_hash = kDoc, .node_key = "B", .reason = "later"}},
      StateFact{QueueHeadDeferred{.document_hash = kDoc, .node_key = "N", .reason = "new"}},
      StateFact{QueueHeadCompleted{.document_hash = kDoc, .node_key = "C"}},
      StateFact{QueueHeadSelected{.document_hash = kDoc, .node_key = "C", .backlog_id = "b", .drainable = true}},
  });
  EXPECT_FALSE(projection.queue.active_head);
  EXPECT_EQ(projection.queue.active_heads, (std::set<std::string>{"A"}));
  EXPECT_EQ(projection.queue.heads.at("N").phase, QueueHeadPhase::kDeferred);
  const auto& done = projection.queue.heads.at("C");
  EXPECT_EQ(done.phase, QueueHeadPhase::kCompleted);
  EXPECT_EQ(done.backlog_id, "b");
  EXPECT_TRUE(done.drainable);
}

TEST(StateFoldQueue, EpochGuardsIgnoreLowerEpochsSilently) {
  auto clear = [](uint64_t epoch, std::string command) {
    return StateFact{QueueContextClearStarted{.document_hash = kDoc, .command = std::move(command),
                                              .head_sha256 = "h", .clear_epoch = epoch}};
  };
  auto projection = fold({
      clear(2, "first"), clear(1, "older"), clear(2, "again"),
      StateFact{QueueContextClearSettled{.document_hash = kDoc, .clear_epoch = 2}},
      StateFact{QueueWorklistProjected{.document_hash = kDoc, .queue_hash = "q",
                                       .entries = {QueueWorklistEntry{.text = "x"}}, .active = false}},
  });
  EXPECT_EQ(projection.queue.context_clear.phase, QueueContextClearPhase::kIdle);
  EXPECT_EQ(projection.queue.context_clear.command, "");
  EXPECT_EQ(projection.queue.context_clear.head_sha256, "h");
  EXPECT_TRUE(projection.queue.worklist.empty());
  EXPECT_TRUE(projection.rejected_stale_events.empty());
}

// ---------------------------------------------------------------------------
// Transport and visible-write sections

StateFact applied(std::string patch, uint64_t generation) {
  return StateFact{EditorPatchApplied{.document_hash = kDoc, .patch_id = std::move(patch), .actor_generation = generation}};
}
StateFact rejected(std::string patch, uint64_t generation) {
  return StateFact{EditorPatchRejected{.document_hash = kDoc, .patch_id = std::move(patch),
                                       .actor_generation = generation, .reason = "no"}};
}

TEST(StateFoldTransport, RejectionAfterApplicationOfOnePatchIsIgnored) {
  auto projection = fold({applied("p", 1), rejected("p", 1), applied("p", 1)});
  EXPECT_EQ(projection.transport.patches.at("p").phase, TransportPatchPhase::kApplied);
  EXPECT_FALSE(projection.transport.last_rejected_reason);
  EXPECT_EQ(projection.transport.accepted_outcome_keys, (std::set<std::string>{"tavrin-editor:p:1:applied"}));
  EXPECT_TRUE(projection.rejected_stale_events.empty());
}

TEST(StateFoldTransport, OutcomeOfAnotherEditorGenerationIsRefusedByKey) {
  auto projection = fold({StateFact{EditorPatchQueued{.document_hash = kDoc, .patch_id = "q", .actor_generation = 5}},
                          applied("p", 4)});
  EXPECT_FALSE(projection.transport.patches.contains("p"));
  EXPECT_EQ(projection.transport.refused_outcome_keys, (std::set<std::string>{"tavrin-editor:p:4:applied"}));
}

TEST(StateFoldTransport, BridgeGenerationRuleRecordsRefusalsUntilTheGenerationChanges) {
  auto change = StateFact{OwnerGenerationChanged{.document_hash = kDoc, .owner = OwnerRole::kEditorIpcBridge,
                                                 .generation = 2}};
  auto projection = fold({change, applied("p", 3)});
  EXPECT_EQ(projection.rejected_stale_events, (Stale{{StateDomain::kTransport, OwnerRole::kEditorIpcBridge}}));
  apply_state_fact(projection, StateFact{OwnerGenerationChanged{.document_hash = kDoc,
                                                                .owner = OwnerRole::kEditorIpcBridge, .generation = 3}});
  apply_state_fact(projection, applied("p", 3));
  EXPECT_EQ(projection.transport.patches.at("p").phase, TransportPatchPhase::kApplied);
}

TEST(StateFoldTransport, AppliedPatchOfTheCloseoutMakesTheWriteVisible) {
  auto projection = fold({
      preflight("c"),
      StateFact{WriteApplied{.document_hash = kDoc, .cycle_id = "c", .patch_id = "p"}},
      StateFact{ForceDiskFallbackRecorded{.document_hash = kDoc, .patch_id = "p", .actor_generation = 1, .reason = "f"}},
      applied("p", 1),
  });
  EXPECT_EQ(projection.transport.patches.at("p").phase, TransportPatchPhase::kForceDiskFallback);
  EXPECT_EQ(projection.closeout.write_phase, WritePhase::kReplicaVisible);
}

TEST(StateFoldTransport, RetryFromQueuedIsRefusedButKeepsTheReason) {
  auto projection = fold({StateFact{EditorPatchQueued{.document_hash = kDoc, .patch_id = "p", .actor_generation = 1}},
                          StateFact{EditorPatchRetryRequested{.document_hash = kDoc, .patch_id = "p",
                                                              .actor_generation = 2, .reason = "again"}}});
  EXPECT_EQ(projection.transport.patches.at("p").phase, TransportPatchPhase::kQueued);
  EXPECT_EQ(projection.transport.last_retry_reason, "again");
  EXPECT_EQ(projection.transport.editor_generation, 2u);
}

TEST(StateFoldTransport, LowerModelRevisionUnderOneHashIsIgnored) {
  auto candidate = [](std::string hash, uint64_t revision) {
    return StateFact{VisibleWriteCommitCandidateObserved{.document_hash = kDoc, .patch_id = "p",
                                                         .model_revision = revision,
                                                         .commit_candidate_hash = std::move(hash)}};
  };
  auto projection = fold({candidate("h", 5), candidate("h", 3), candidate("k", 3)});
  EXPECT_EQ(projection.visible_write.commit_candidates.at("h").model_revision, 5u);
  EXPECT_EQ(projection.visible_write.commit_candidates.at("k").model_revision, 3u);
  EXPECT_EQ(projection.visible_write.latest_model_revision, 5u);
}

// ---------------------------------------------------------------------------
// Supervisor, route and proof sections

TEST(StateFoldSupervisor, ProofMarkersNeverFlip) {
  auto projection = fold({
      StateFact{ProofMarkerObserved{.document_hash = kDoc, .marker = "m", .source = "a"}},
      StateFact{ProofMarkerDisproved{.document_hash = kDoc, .marker = "m", .source = "b"}},
      StateFact{ProofMarkerDisproved{.document_hash = kDoc, .marker = "n", .source = "a"}},
      StateFact{ProofMarkerObserved{.document_hash = kDoc, .marker = "n", .source = "b"}},
  });
  EXPECT_EQ(projection.proof.markers.at("m"), (ProofMarkerProjection{ProofMarkerPhase::kObserved, {"a", "b"}}));
  EXPECT_EQ(projection.proof.markers.at("n").phase, ProofMarkerPhase::kDisproved);
}

TEST(StateFoldSupervisor, RecycleRequestWhileInFlightChangesNothing) {
  auto recycle = [](auto kind, std::string reason, uint64_t epoch) {
    kind.document_hash = kDoc;
    kind.reason = std::move(reason);
    kind.recycle_epoch = epoch;
    return StateFact{kind};
  };
  auto projection = fold({recycle(SupervisorRecycleStarted{}, "go", 2),
                          recycle(SupervisorRecycleRequested{}, "again", 2)});
  EXPECT_EQ(projection.supervisor.recycle, (SupervisorRecycleProjection{SupervisorRecyclePhase::kInFlight, "go", 2, 0}));
  apply_state_fact(projection, recycle(SupervisorRecycleSettled{}, "done", 2));
  EXPECT_EQ(projection.supervisor.recycle->phase, SupervisorRecyclePhase::kSettled);
  apply_state_fact(projection, recycle(SupervisorRecycleStarted{}, "old", 1));
  EXPECT_EQ(projection.supervisor.recycle->reason, "done");
}

TEST(StateFoldSupervisor, ActorPhasesFollowTheirTableAndClosedIsFinal) {
  auto lifecycle = [](ActorLifecycleEvent e) {
    return StateFact{ActorLifecycleObserved{.document_hash = kDoc, .owner = OwnerRole::kSupervisor, .generation = 1,
                                            .event = e}};
  };
  auto projection = fold({lifecycle(ActorLifecycleEvent::kBusyObserved)});
  EXPECT_EQ(projection.supervisor.owners.at(OwnerRole::kSupervisor), (OwnerProjection{1, ActorPhase::kStarting, {}}));
  apply_state_fact(projection, lifecycle(ActorLifecycleEvent::kClosedObserved));
  for (auto e : {ActorLifecycleEvent::kStartingObserved, ActorLifecycleEvent::kReadyObserved,
                 ActorLifecycleEvent::kRestartPerformed, ActorLifecycleEvent::kCapabilityProofObserved})
    apply_state_fact(projection, lifecycle(e));
  EXPECT_EQ(projection.supervisor.owners.at(OwnerRole::kSupervisor).phase, ActorPhase::kClosed);
  auto of_generation_2 = StateFact{ActorLifecycleObserved{.document_hash = kDoc, .owner = OwnerRole::kSupervisor,
                                                          .generation = 2,
                                                          .event = ActorLifecycleEvent::kReadyObserved}};
  apply_state_fact(projection, of_generation_2);
  EXPECT_EQ(projection.rejected_stale_events, (Stale{{StateDomain::kSupervisor, OwnerRole::kSupervisor}}));
  apply_state_fact(projection, StateFact{OwnerGenerationChanged{.document_hash = kDoc,
                                                                .owner = OwnerRole::kSupervisor, .generation = 2}});
  EXPECT_EQ(projection.supervisor.owners.at(OwnerRole::kSupervisor).phase, ActorPhase::kStarting);
  apply_state_fact(projection, of_generation_2);
  EXPECT_EQ(projection.supervisor.owners.at(OwnerRole::kSupervisor).phase, ActorPhase::kReady);
  EXPECT_EQ(projection.rejected_stale_events.size(), 1u);
}

TEST(StateFoldSupervisor, RouteGenerationChangeResetsReadiness) {
  auto readiness = [](RouteReadinessEvent e) {
    return StateFact{RouteReadinessObserved{.document_hash = kDoc, .actor_generation = 4, .event = e}};
  };
  auto projection = fold({
      StateFact{OwnerGenerationChanged{.document_hash = kDoc, .owner = OwnerRole::kRouteDispatch, .generation = 4}},
      readiness(RouteReadinessEvent::kPromptReady),
      StateFact{DispatchProofObserved{.document_hash = kDoc, .actor_generation = 4, .proof_id = "pr"}},
  });
  EXPECT_EQ(projection.route.readiness, RouteReadiness::kUnknown);
  EXPECT_EQ(projection.route.dispatch_proofs, (std::set<std::string>{"pr"}));
  apply_state_fact(projection, StateFact{RoutePaneObserved{.document_hash = kDoc, .pane_id = "%1", .actor_generation = 4}});
  EXPECT_EQ(projection.route.readiness, RouteReadiness::kPaneKnown);
  apply_state_fact(projection, StateFact{RoutePaneObserved{.document_hash = kDoc, .pane_id = "%2", .actor_generation = 5}});
  EXPECT_EQ(projection.rejected_stale_events, (Stale{{StateDomain::kRoute, OwnerRole::kRouteDispatch}}));
  EXPECT_EQ(projection.route.pane_id, "%1");
}

TEST(StateFoldSupervisor, StartupMissClearsOnlyWithItsPaneSessionAndTimestamp) {
  auto clear = [](uint64_t timestamp) {
    return StateFact{StartupMissCleared{.document_hash = kDoc, .pane_id = "P", .session_id = "S",
                                        .timestamp = timestamp}};
  };
  auto projection = fold({StateFact{StartupMissRecorded{.document_hash = kDoc, .pane_id = "P", .session_id = "S",
                                                        .timestamp = 7, .origin = "fresh_start"}},
                          clear(8)});
  EXPECT_TRUE(projection.supervisor.startup_miss);
  apply_state_fact(projection, clear(7));
  EXPECT_FALSE(projection.supervisor.startup_miss);
}

TEST(StateFoldSupervisor, LowerSubmitEpochIsIgnoredWithoutARecord) {
  auto projection = fold({
      StateFact{RouteSubmitBlocked{.document_hash = kDoc, .reason = "busy", .submit_epoch = 3}},
      StateFact{RouteSubmitSettled{.document_hash = kDoc, .reason = "old", .submit_epoch = 2}},
  });
  EXPECT_EQ(projection.route.submit->phase, RouteSubmitPhase::kBlocked);
  EXPECT_TRUE(projection.rejected_stale_events.empty());
}

}  // namespace
}  // namespace tavrin::supervisor
