#include "tavrin-supervisor/state_fact.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace tavrin::supervisor;
namespace json = tavrin::json;

// Copied from the fact kind table, not derived from the declarations, so a
// typo in a declaration shows up here.
const char* const kElementCountTexts[] = {
    "struct variant StateFact::PreflightStarted with 4 elements",
    "struct variant StateFact::TurnIntentCheckpointed with 5 elements",
    "struct variant StateFact::RealtimeSteeringObserved with 4 elements",
    "struct variant StateFact::BaselineSaved with 4 elements",
    "struct variant StateFact::DocumentBaselineCheckpointed with 4 elements",
    "struct variant StateFact::DocumentBaselineCleared with 2 elements",
    "struct variant StateFact::UndoCheckpointed with 4 elements",
    "struct variant StateFact::UndoCheckpointCleared with 2 elements",
    "struct variant StateFact::CrdtRecoveryProjectionCheckpointed with 5 elements",
    "struct variant StateFact::CrdtRecoveryProjectionCleared with 2 elements",
    "struct variant StateFact::EditorOpCaptureCheckpointed with 6 elements",
    "struct variant StateFact::EditorOpCaptureCleared with 2 elements",
    "struct variant StateFact::FileWatchChangeObserved with 4 elements",
    "struct variant StateFact::DocumentDiskWriteObserved with 6 elements",
    "struct variant StateFact::DocumentAuthorityObserved with 7 elements",
    "struct variant StateFact::DocumentSessionIdentityObserved with 3 elements",
    "struct variant StateFact::DocumentWriteDeferred with 8 elements",
    "struct variant StateFact::DocumentWriteConverged with 5 elements",
    "struct variant StateFact::DocumentCompactProjectionRetained with 7 elements",
    "struct variant StateFact::DocumentCompactProjectionSettled with 3 elements",
    "struct variant StateFact::QueueHeadSelected with 6 elements",
    "struct variant StateFact::QueueHeadDeferred with 4 elements",
    "struct variant StateFact::QueueHeadCompleted with 4 elements",
    "struct variant StateFact::QueueWorklistProjected with 5 elements",
    "struct variant StateFact::QueueContextClearStarted with 10 elements",
    "struct variant StateFact::QueueContextClearSettled with 8 elements",
    "struct variant StateFact::QueueContextClearDeferred with 10 elements",
    "struct variant StateFact::QueueDrainStallContinuationRecorded with 5 elements",
    "struct variant StateFact::QueueDrainStallContinuationCleared with 5 elements",
    "struct variant StateFact::SupervisorHosting with 3 elements",
    "struct variant StateFact::SupervisorRecycleRequested with 4 elements",
    "struct variant StateFact::SupervisorRecycleStarted with 4 elements",
    "struct variant StateFact::SupervisorRecycleSettled with 4 elements",
    "struct variant StateFact::RouteSubmitStarted with 6 elements",
    "struct variant StateFact::RouteSubmitSettled with 6 elements",
    "struct variant StateFact::RouteSubmitBlocked with 6 elements",
    "struct variant StateFact::ResponseCaptured with 10 elements",
    "struct variant StateFact::CloseoutOwnerClaimed with 7 elements",
    "struct variant StateFact::CloseoutOwnerReleased with 5 elements",
    "struct variant StateFact::CapturedResponseRetired with 4 elements",
    "struct variant StateFact::CapturedResponseReactivated with 3 elements",
    "struct variant StateFact::ResponseDraftCheckpointed with 7 elements",
    "struct variant StateFact::ResponseDraftCleared with 3 elements",
    "struct variant StateFact::ResponseReplayObserved with 3 elements",
    "struct variant StateFact::WriteApplied with 5 elements",
    "struct variant StateFact::ResponseCellAdded with 7 elements",
    "struct variant StateFact::CommitObserved with 5 elements",
    "struct variant StateFact::SessionCheckPassed with 2 elements",
    "struct variant StateFact::CycleAbandoned with 3 elements",
    "struct variant StateFact::FalseStaleCaptureReactivated with 5 elements",
    "struct variant StateFact::DocumentCellMergeConflictObserved with 6 elements",
    "struct variant StateFact::LegacyMergeConflictCarriedForward with 7 elements",
    "struct variant StateFact::OwnerGenerationChanged with 3 elements",
    "struct variant StateFact::EditorPatchQueued with 3 elements",
    "struct variant StateFact::EditorPatchApplied with 3 elements",
    "struct variant StateFact::EditorPatchRejected with 4 elements",
    "struct variant StateFact::VisibleWriteCommitCandidateObserved with 7 elements",
    "struct variant StateFact::VisibleWriteMaterializedCarryForwardObserved with 6 elements",
    "struct variant StateFact::IpcProofInsufficient with 4 elements",
    "struct variant StateFact::EditorPatchRetryRequested with 4 elements",
    "struct variant StateFact::ForceDiskFallbackRecorded with 4 elements",
    "struct variant StateFact::TerminalCloseoutProofRecorded with 14 elements",
    "struct variant StateFact::CloseoutRecoveryEvidenceRecorded with 17 elements",
    "struct variant StateFact::ActorLifecycleObserved with 4 elements",
    "struct variant StateFact::AgentRestartPerformed with 3 elements",
    "struct variant StateFact::CapabilityProofObserved with 4 elements",
    "struct variant StateFact::StartingActorTimeoutRecorded with 4 elements",
    "struct variant StateFact::StartingActorTimeoutCleared with 3 elements",
    "struct variant StateFact::StartupMissRecorded with 8 elements",
    "struct variant StateFact::StartupMissCleared with 4 elements",
    "struct variant StateFact::RoutePaneObserved with 3 elements",
    "struct variant StateFact::RouteReadinessObserved with 3 elements",
    "struct variant StateFact::DispatchProofObserved with 3 elements",
    "struct variant StateFact::ProofMarkerObserved with 3 elements",
    "struct variant StateFact::ProofMarkerDisproved with 3 elements"};

const char* const kTags[] = {
    "preflight_started",
    "turn_intent_checkpointed",
    "realtime_steering_observed",
    "baseline_saved",
    "document_baseline_checkpointed",
    "document_baseline_cleared",
    "undo_checkpointed",
    "undo_checkpoint_cleared",
    "crdt_recovery_projection_checkpointed",
    "crdt_recovery_projection_cleared",
    "editor_op_capture_checkpointed",
    "editor_op_capture_cleared",
    "file_watch_change_observed",
    "document_disk_write_observed",
    "document_authority_observed",
    "document_session_identity_observed",
    "document_write_deferred",
    "document_write_converged",
    "document_compact_projection_retained",
    "document_compact_projection_settled",
    "queue_head_selected",
    "queue_head_deferred",
    "queue_head_completed",
    "queue_worklist_projected",
    "queue_context_clear_started",
    "queue_context_clear_settled",
    "queue_context_clear_deferred",
    "queue_drain_stall_continuation_recorded",
    "queue_drain_stall_continuation_cleared",
    "supervisor_hosting",
    "supervisor_recycle_requested",
    "supervisor_recycle_started",
    "supervisor_recycle_settled",
    "route_submit_started",
    "route_submit_settled",
    "route_submit_blocked",
    "response_captured",
    "closeout_owner_claimed",
    "closeout_owner_released",
    "captured_response_retired",
    "captured_response_reactivated",
    "response_draft_checkpointed",
    "response_draft_cleared",
    "response_replay_observed",
    "write_applied",
    "response_cell_added",
    "commit_observed",
    "session_check_passed",
    "cycle_abandoned",
    "false_stale_capture_reactivated",
    "document_cell_merge_conflict_observed",
    "document_cell_merge_ack_carried_forward",
    "owner_generation_changed",
    "editor_patch_queued",
    "editor_patch_applied",
    "editor_patch_rejected",
    "visible_write_commit_candidate_observed",
    "visible_write_materialized_carry_forward_observed",
    "ipc_proof_insufficient",
    "editor_patch_retry_requested",
    "force_disk_fallback_recorded",
    "terminal_closeout_proof_recorded",
    "closeout_recovery_evidence_recorded",
    "actor_lifecycle_observed",
    "agent_restart_performed",
    "capability_proof_observed",
    "starting_actor_timeout_recorded",
    "starting_actor_timeout_cleared",
    "startup_miss_recorded",
    "startup_miss_cleared",
    "route_pane_observed",
    "route_readiness_observed",
    "dispatch_proof_observed",
    "proof_marker_observed",
    "proof_marker_disproved",
};

// The domain of each kind, in kind order, copied from the domain table.
const char* const kDomains[] = {
    "closeout",   "closeout",   "closeout",  "document",  "document",   "document",   "document",   "document",
    "document",   "document",   "document",  "document",  "document",   "document",   "document",   "document",
    "document",   "document",   "document",  "document",  "queue",      "queue",      "queue",      "queue",
    "queue",      "queue",      "queue",     "queue",     "queue",      "supervisor", "supervisor", "supervisor",
    "supervisor", "route",      "route",     "route",     "closeout",   "closeout",   "closeout",   "closeout",
    "closeout",   "closeout",   "closeout",  "closeout",  "closeout",   "closeout",   "closeout",   "closeout",
    "closeout",   "closeout",   "closeout",  "closeout",  "supervisor", "transport",  "transport",  "transport",
    "transport",  "transport",  "transport", "transport", "transport",  "proof",      "proof",      "supervisor",
    "supervisor", "supervisor", "route",     "route",     "supervisor", "supervisor", "route",      "route",
    "route",      "proof",      "proof"};

TEST(StateFactKinds, MatchTheKindTable) {
  ASSERT_EQ(std::size(kElementCountTexts), kStateFactKindCount);
  ASSERT_EQ(std::size(kTags), kStateFactKindCount);
  ASSERT_EQ(std::size(kDomains), kStateFactKindCount);
  std::map<StateDomain, size_t> per_domain;
  for (size_t kind = 0; kind < kStateFactKindCount; ++kind) {
    StateFactKindTexts texts = state_fact_kind_texts(kind);
    EXPECT_EQ(texts.element_count_text, kElementCountTexts[kind]) << kind;
    EXPECT_EQ(texts.tag, kTags[kind]) << kind;
    EXPECT_EQ(resolve_state_fact_tag(kTags[kind]), kind);
    EXPECT_EQ(state_domain_name(texts.domain), kDomains[kind]) << kTags[kind];
    ++per_domain[texts.domain];
  }
  EXPECT_EQ(per_domain[StateDomain::kCloseout], 19u);
  EXPECT_EQ(per_domain[StateDomain::kDocument], 17u);
  EXPECT_EQ(per_domain[StateDomain::kQueue], 9u);
  EXPECT_EQ(per_domain[StateDomain::kSupervisor], 10u);
  EXPECT_EQ(per_domain[StateDomain::kRoute], 8u);
  EXPECT_EQ(per_domain[StateDomain::kTransport], 8u);
  EXPECT_EQ(per_domain[StateDomain::kProof], 4u);
  EXPECT_EQ(resolve_state_fact_tag("document_cell_merge_ack_recorded"), 50u);
  EXPECT_EQ(resolve_state_fact_tag("Preflight_started"), std::nullopt);
}

TEST(StateFactKinds, DomainsFollowTheTableNotTheNames) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"startup_miss_cleared", "supervisor"},
      {"preflight_started", "closeout"},
      {"document_write_converged", "document"},
      {"baseline_saved", "document"},
      {"starting_actor_timeout_recorded", "route"},
      {"owner_generation_changed", "supervisor"},
      {"visible_write_commit_candidate_observed", "transport"},
      {"proof_marker_disproved", "proof"},
  };
  for (const auto& [tag, domain] : cases)
    EXPECT_EQ(state_domain_name(state_fact_kind_texts(*resolve_state_fact_tag(tag)).domain), domain) << tag;
}

// ---------------------------------------------------------------------------
// Samples: every field of every kind set, or every optional field left out.

enum class Fill { kEveryField, kRequiredOnly };

template <class T>
void fill(T& value, Fill mode, int& seed);

template <class R>
void fill_record(R& record, Fill mode, int& seed) {
  static constexpr auto decl = json_record(std::type_identity<R>{});
  std::apply(
      [&](const auto&... fields) {
        auto one = [&](const auto& field) {
          auto& member = record.*field.member;
          using M = std::remove_cvref_t<decltype(member)>;
          if constexpr (json::detail::IsOptional<M>::value) {
            if (mode == Fill::kRequiredOnly && field.presence == json::Presence::kOptional) {
              member.reset();
              return;
            }
          }
          fill(member, mode, seed);
        };
        (one(fields), ...);
      },
      decl.fields);
}

template <class V, size_t I = 0>
void fill_alternative(V& variant, size_t index, Fill mode, int& seed) {
  if constexpr (I < std::variant_size_v<V>) {
    if (index == I) {
      auto& alt = variant.template emplace<I>();
      if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(alt)>, json::Unit>) fill_record(alt, mode, seed);
      return;
    }
    fill_alternative<V, I + 1>(variant, index, mode, seed);
  }
}

template <class T>
void fill(T& value, Fill mode, int& seed) {
  ++seed;
  if constexpr (std::is_same_v<T, std::string>) {
    // Escapes, a slash and non-ASCII text in every string.
    value = "v" + std::to_string(seed) + " \"q\" \\ / \n\t\x01 \xC3\xA9";
  } else if constexpr (std::is_same_v<T, uint64_t>) {
    value = seed % 2 ? UINT64_MAX : static_cast<uint64_t>(seed);
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    value = UINT32_MAX;
  } else if constexpr (std::is_same_v<T, bool>) {
    value = seed % 2 == 0;
  } else if constexpr (json::detail::IsOptional<T>::value) {
    value.emplace();
    fill(*value, mode, seed);
  } else if constexpr (json::DeclaredNames<T>) {
    static constexpr auto names = json_names(std::type_identity<T>{});
    value = static_cast<T>(static_cast<size_t>(seed) % names.size());
  } else if constexpr (std::is_same_v<T, WriteDeferralReason> || std::is_same_v<T, DeferredWriteSource>) {
    value = seed % 2 ? T::from_text("free text " + std::to_string(seed)) : T::from_text("force_disk");
    if (seed % 3 == 0) value = T::from_text("pending_user_decision_external_disk_vs_editor");
  } else if constexpr (json::detail::IsVector<T>::value) {
    value.resize(2);
    for (auto& element : value) fill(element, mode, seed);
  } else if constexpr (json::detail::IsStringMap<T>::value) {
    value.clear();
    for (const char* key : {"b", "a", "ab"}) fill(value[key], mode, seed);
  } else if constexpr (json::DeclaredTaggedChoice<T>) {
    static constexpr auto decl = json_tagged_choice(std::type_identity<T>{});
    fill_alternative(value.*decl.member, static_cast<size_t>(seed) % decl.tags.size(), mode, seed);
  } else {
    fill_record(value, mode, seed);
  }
}

StateFact sample_fact(size_t kind, Fill mode, int seed) {
  StateFact fact;
  fill_alternative(fact.kind, kind, mode, seed);
  return fact;
}

TEST(StateFactWriter, EveryKindRoundTripsByteForByte) {
  for (Fill mode : {Fill::kEveryField, Fill::kRequiredOnly}) {
    for (int seed : {0, 1, 2}) {
      for (size_t kind = 0; kind < kStateFactKindCount; ++kind) {
        StateEvent event{"e-" + std::to_string(kind), seed % 2 ? std::optional<std::string>("c") : std::nullopt,
                         sample_fact(kind, mode, seed)};
        auto text = serialize_state_event(event);
        ASSERT_TRUE(text) << kind << ": " << text.error().message();
        EXPECT_EQ(text->find("\"fact\":{\"type\":\"" + std::string(kTags[kind]) + "\",\"document_hash\":"),
                  text->find("\"fact\":"))
            << *text;
        auto back = read_state_event(*text);
        ASSERT_TRUE(back) << kind << ": " << back.error().message() << "\n" << *text;
        EXPECT_EQ(*back, event) << *text;
        EXPECT_EQ(serialize_state_event(*back).value_or(""), *text);
      }
    }
  }
}

TEST(StateFactWriter, WritesTheStoredForm) {
  PreflightStarted preflight{.document_hash = "d",
                             .cycle_id = "c/1\xC3\xA9\x7F",
                             .session_id = std::nullopt,
                             .tracked_work_maintenance_required = false};
  StateEvent event{"e1", std::nullopt, StateFact{preflight}};
  EXPECT_EQ(serialize_state_event(event).value_or(""),
            "{\"event_id\":\"e1\",\"fact\":{\"type\":\"preflight_started\",\"document_hash\":\"d\",\"cycle_id\":\"c/"
            "1\xC3\xA9\x7F\",\"tracked_work_maintenance_required\":false}}");
  event.causation_id = "\"\\\b\f\n\r\t\x1f";
  EXPECT_TRUE(serialize_state_event(event).value_or("").starts_with(
      R"({"event_id":"e1","causation_id":"\"\\\b\f\n\r\t\u001f","fact":{)"));

  const std::pair<StateFact, std::string_view> cases[] = {
      // The default of `intent_source` is written back as an empty string.
      {StateFact{DocumentWriteConverged{.document_hash = "d", .intent_id = "i", .target_hash = "t", .source = "s"}},
       R"({"type":"document_write_converged","document_hash":"d","intent_id":"i","target_hash":"t","source":"s","intent_source":""})"},
      // A second name of a reason comes back under the value's own name.
      {StateFact{DocumentWriteDeferred{.document_hash = "d",
                                       .intent_id = "i",
                                       .expected_hash = "",
                                       .expected_content = std::nullopt,
                                       .target_hash = "t",
                                       .target_content = "x",
                                       .source = DeferredWriteSource::from_text("Force_Disk"),
                                       .reason = WriteDeferralReason::from_text("crdt_delivery_ack_pending")}},
       R"({"type":"document_write_deferred","document_hash":"d","intent_id":"i","expected_hash":"","target_hash":"t","target_content":"x","source":"Force_Disk","reason":"editor_projection_pending"})"},
      // All-default steering is {}; elements in byte order of their keys.
      {StateFact{RealtimeSteeringObserved{.document_hash = "d", .cycle_id = "c", .steering = {}, .content_hash = "h"}},
       R"({"type":"realtime_steering_observed","document_hash":"d","cycle_id":"c","steering":{},"content_hash":"h"})"},
      {StateFact{RealtimeSteeringObserved{
           .document_hash = "d",
           .cycle_id = "c",
           .steering =
               {.count = 3,
                .elements =
                    {{"b", {.state = TurnSteeringState::kNone, .ordinal = 1, .verbatim = "B"}},
                     {"a", {.state = TurnSteeringState::kContentEdit, .ordinal = 0, .preview = "p", .verbatim = "A"}}}},
           .content_hash = "h"}},
       R"({"type":"realtime_steering_observed","document_hash":"d","cycle_id":"c","steering":{"count":3,"elements":{"a":{"state":"content_edit","ordinal":0,"preview":"p","verbatim":"A"},"b":{"state":"none","ordinal":1,"verbatim":"B"}}},"content_hash":"h"})"},
      // Absent phase and drifts are left out, never forged.
      {StateFact{CloseoutRecoveryEvidenceRecorded{
           .document_hash = "d",
           .evidence_key = "closeout-recovery-evidence:d:00",
           .visible_markdown_hash = "v",
           .response_body = {CloseoutRecoveryResponseBodyEvidence::SupersededByVisibleExchange{"c1", "p"}},
           .editor_ipc = {CloseoutRecoveryEditorIpcEvidence::DivergedLiveBuffer{2, std::nullopt, 10, "h", false}},
           .binary_freshness = {},
           .recorded_at_ms = 5}},
       R"({"type":"closeout_recovery_evidence_recorded","document_hash":"d","evidence_key":"closeout-recovery-evidence:d:00","visible_markdown_hash":"v","response_body":{"kind":"superseded_by_visible_exchange","capture_id":"c1","proof":"p"},"editor_ipc":{"kind":"diverged_live_buffer","live_buffer_count":2,"live_len":10,"live_hash":"h","socket_degraded":false},"binary_freshness":{"kind":"no_stale_warning"},"recorded_at_ms":5})"},
      {StateFact{QueueWorklistProjected{.document_hash = "d", .queue_hash = "q", .entries = {}, .active = true}},
       R"({"type":"queue_worklist_projected","document_hash":"d","queue_hash":"q","entries":[],"active":true})"},
  };
  for (const auto& [fact, expected] : cases) {
    auto text = serialize_statefact(fact);
    ASSERT_TRUE(text) << text.error().message();
    EXPECT_EQ(*text, expected);
    auto back = read_state_fact(*text);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(serialize_statefact(*back).value_or(""), expected);
  }
}

TEST(StateFactWriter, RefusesInvalidUtf8) {
  StateFact fact{ProofMarkerObserved{.document_hash = "d", .marker = "m\xC3(", .source = "s"}};
  auto text = serialize_statefact(fact);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().message(), "state fact `proof_marker_observed` holds text that is not valid UTF-8");
  EXPECT_FALSE(serialize_state_event(StateEvent{"e\xFF", std::nullopt, StateFact{}}));
}

TEST(StateFactAccessors, NameTheKindAndDocument) {
  StateFact fact{DocumentWriteConverged{.document_hash = "abc"}};
  EXPECT_EQ(statefact_document_hash(fact), "abc");
  EXPECT_EQ(statefact_fact_type(fact), "document_write_converged");
  EXPECT_EQ(statefact_type_name(fact), "DocumentWriteConverged");
  EXPECT_EQ(statefact_domain(fact), StateDomain::kDocument);
  for (size_t kind = 0; kind < kStateFactKindCount; ++kind)
    EXPECT_EQ(statefact_fact_type(sample_fact(kind, Fill::kRequiredOnly, 0)), kTags[kind]);
}

TEST(StateFactAccessors, DedupeAndCountKeepTheFirstOfAnId) {
  auto event = [](std::string id, std::string document) {
    return StateEvent{std::move(id), std::nullopt, StateFact{SessionCheckPassed{std::move(document), "c"}}};
  };
  std::vector<StateEvent> events{event("1", "a"), event("2", "b"), event("1", "b"), event("3", "a")};
  auto kept = dedupe_state_events_by_id(events);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0], &events[0]);
  EXPECT_EQ(kept[1], &events[1]);
  EXPECT_EQ(kept[2], &events[3]);
  EXPECT_EQ(count_document_state_events(events, "a"), 2u);
  EXPECT_EQ(count_document_state_events(events, "b"), 1u);
  EXPECT_EQ(count_document_state_events(events, "A"), 0u);
  EXPECT_TRUE(dedupe_state_events_by_id({}).empty());
}

}  // namespace
