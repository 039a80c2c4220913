#include <gtest/gtest.h>

#include <string>

#include "tavrin-supervisor/state_fact.hpp"

namespace {

using namespace tavrin::supervisor;

// The names a fact's "type" may hold, as the unknown-tag error lists them.
constexpr std::string_view kAcceptedTags =
    "one of `preflight_started`, `turn_intent_checkpointed`, `realtime_steering_observed`, `baseline_saved`, "
    "`document_baseline_checkpointed`, `document_baseline_cleared`, `undo_checkpointed`, `undo_checkpoint_cleared`, "
    "`crdt_recovery_projection_checkpointed`, `crdt_recovery_projection_cleared`, `editor_op_capture_checkpointed`, "
    "`editor_op_capture_cleared`, `file_watch_change_observed`, `document_disk_write_observed`, "
    "`document_authority_observed`, `document_session_identity_observed`, `document_write_deferred`, "
    "`document_write_converged`, `document_compact_projection_retained`, `document_compact_projection_settled`, "
    "`queue_head_selected`, `queue_head_deferred`, `queue_head_completed`, `queue_worklist_projected`, "
    "`queue_context_clear_started`, `queue_context_clear_settled`, `queue_context_clear_deferred`, "
    "`queue_drain_stall_continuation_recorded`, `queue_drain_stall_continuation_cleared`, `supervisor_hosting`, "
    "`supervisor_recycle_requested`, `supervisor_recycle_started`, `supervisor_recycle_settled`, "
    "`route_submit_started`, `route_submit_settled`, `route_submit_blocked`, `response_captured`, "
    "`closeout_owner_claimed`, `closeout_owner_released`, `captured_response_retired`, "
    "`captured_response_reactivated`, `response_draft_checkpointed`, `response_draft_cleared`, "
    "`response_replay_observed`, `write_applied`, `response_cell_added`, `commit_observed`, `session_check_passed`, "
    "`cycle_abandoned`, `false_stale_capture_reactivated`, `document_cell_merge_ack_recorded`, "
    "`document_cell_merge_conflict_observed`, `document_cell_merge_ack_carried_forward`, `owner_generation_changed`, "
    "`editor_patch_queued`, `editor_patch_applied`, `editor_patch_rejected`, "
    "`visible_write_commit_candidate_observed`, `visible_write_materialized_carry_forward_observed`, "
    "`ipc_proof_insufficient`, `editor_patch_retry_requested`, `force_disk_fallback_recorded`, "
    "`terminal_closeout_proof_recorded`, `closeout_recovery_evidence_recorded`, `actor_lifecycle_observed`, "
    "`agent_restart_performed`, `capability_proof_observed`, `starting_actor_timeout_recorded`, "
    "`starting_actor_timeout_cleared`, `startup_miss_recorded`, `startup_miss_cleared`, `route_pane_observed`, "
    "`route_readiness_observed`, `dispatch_proof_observed`, `proof_marker_observed`, `proof_marker_disproved`";

std::string message_of(std::string_view text) {
  auto fact = read_state_fact(text);
  return fact ? std::string("(read)") : fact.error().message();
}

// A closeout recovery evidence fact with its required members, and `extra`
// members after them (a later member of the same name is a duplicate).
std::string evidence(std::string_view extra) {
  std::string text = R"({"type":"closeout_recovery_evidence_recorded","document_hash":"d","evidence_key":"k",)"
                     R"("visible_markdown_hash":"v","recorded_at_ms":1)";
  text += extra;
  text += "}";
  return text;
}
constexpr std::string_view kEvidenceRecords =
    R"(,"response_body":{"kind":"no_active_capture"},"editor_ipc":{"kind":"no_live_buffer","socket_degraded":true},)"
    R"("binary_freshness":{"kind":"no_stale_warning"})";

std::string with_records(std::string_view extra) {
  return evidence(std::string(kEvidenceRecords) + std::string(extra));
}

std::string steering(std::string_view value) {
  return R"({"type":"realtime_steering_observed","document_hash":"d","cycle_id":"c","content_hash":"h","steering":)" +
         std::string(value) + "}";
}

std::string worklist(std::string_view entries) {
  return R"({"type":"queue_worklist_projected","document_hash":"d","queue_hash":"q","active":true,"entries":)" +
         std::string(entries) + "}";
}

std::string undo_cleared(std::string_view generation) {
  return R"({"type":"undo_checkpoint_cleared","document_hash":"h","generation":)" + std::string(generation) + "}";
}

std::string authority(std::string_view value) {
  return R"({"type":"document_authority_observed","document_hash":"d","authority_epoch":1,"source":"s","reason":"r","authority":)" +
         std::string(value) + "}";
}

std::string agreement(std::string_view value) {
  return R"({"type":"terminal_closeout_proof_recorded","document_hash":"d","cycle_id":"c","last_event":"e","did_commit":true,)"
         R"("file_hash":"f","snapshot_hash":"s","head_hash":"h","state_file_hash_matches":true,)"
         R"("state_snapshot_hash_matches":false,"recorded_at_ms":1,"agreement":)" +
         std::string(value) + "}";
}

struct ErrorCase {
  std::string input;
  std::string message;
  // 0: just past the fact, where a kind's errors stand.
  size_t column = 0;
};

TEST(StateFactReader, RefusesWithFixedTexts) {
  const std::string unknown_list = std::string(kAcceptedTags);
  const ErrorCase cases[] = {
      // The fact as a whole and its tag.
      {"\"x\"", "invalid type: string \"x\", expected internally tagged enum StateFact"},
      {"7", "invalid type: integer `7`, expected internally tagged enum StateFact"},
      {"tru", "expected ident", 1},
      {"", "EOF while parsing a value"},
      {"[]", "missing field `type`"},
      {R"({"document_hash":"d"})", "missing field `type`"},
      {R"({"type":5})", "invalid type: integer `5`, expected variant identifier", 10},
      {R"({"type":null,"document_hash":"d"})", "invalid type: null, expected variant identifier", 13},
      {R"({"type":"Preflight_started"})", "unknown variant `Preflight_started`, expected " + unknown_list, 28},
      {R"({"type":"nope","document_hash":)", "unknown variant `nope`, expected " + unknown_list, 15},
      {R"({"type":"preflight_started","type":"preflight_started"})", "duplicate field `type`", 36},
      {R"({"type":"preflight_started","extra":[1,]})", "trailing comma", 40},
      {R"({"type":"preflight_started"})", "missing field `document_hash`"},
      {R"({"type":"preflight_started","document_hash":"d"})", "missing field `cycle_id`"},
      {R"({"type":"preflight_started","cycle_id":"c","cycle_id":"c","document_hash":"d"})",
       "duplicate field `cycle_id`"},
      {R"({"type":"preflight_started","document_hash":"d","cycle_id":"c","session_id":null,"session_id":"s"})",
       "duplicate field `session_id`"},
      {R"({"type":"preflight_started","document_hash":7,"document_hash":"d"})",
       "invalid type: integer `7`, expected a string"},
      {R"({"type":"preflight_started","document_hash":null,"cycle_id":"c"})", "invalid type: null, expected a string"},
      {R"({"type":"preflight_started","document_hash":[],"cycle_id":"c"})",
       "invalid type: sequence, expected a string"},
      {R"({"type":"preflight_started","document_hash":"d","cycle_id":"c","tracked_work_maintenance_required":"yes"})",
       "invalid type: string \"yes\", expected a boolean"},
      {R"(["preflight_started","d"])",
       "invalid length 1, expected struct variant StateFact::PreflightStarted with 4 elements"},
      {R"(["preflight_started"])",
       "invalid length 0, expected struct variant StateFact::PreflightStarted with 4 elements"},
      {R"(["preflight_started","d","c",null,true,"x"])", "invalid length 5, expected 4 elements in sequence"},
      {R"([5,"d"])", "invalid type: integer `5`, expected variant identifier", 3},
      // Unsigned integers: the number's own kind decides, never its value.
      {undo_cleared("-1"), "invalid value: integer `-1`, expected u64"},
      {undo_cleared("1.0"), "invalid type: floating point `1.0`, expected u64"},
      {undo_cleared("1e3"), "invalid type: floating point `1000.0`, expected u64"},
      {undo_cleared("1e100"), "invalid type: floating point `1e100`, expected u64"},
      {undo_cleared("-0"), "invalid type: floating point `-0.0`, expected u64"},
      {undo_cleared("18446744073709551616"), "invalid type: floating point `1.8446744073709552e19`, expected u64"},
      {undo_cleared("-9223372036854775808"), "invalid value: integer `-9223372036854775808`, expected u64"},
      {undo_cleared("-9223372036854775809"), "invalid type: floating point `-9.223372036854776e18`, expected u64"},
      {undo_cleared("\"7\""), "invalid type: string \"7\", expected u64"},
      {undo_cleared("\"a\\\"b\\\\c\\n\\u0001\""), "invalid type: string \"a\\\"b\\\\c\\n\\u{1}\", expected u64"},
      {undo_cleared("true"), "invalid type: boolean `true`, expected u64"},
      {undo_cleared("1,\"generation\":2"), "duplicate field `generation`"},
      {undo_cleared("1e400"), "number out of range", 0},
      {undo_cleared("-1e400"), "number out of range", 0},
      {undo_cleared("\"\\ud800\""), "unexpected end of hex escape", 75},
      {undo_cleared("\"\\udc00\""), "lone leading surrogate in hex escape", 75},
      {R"(["undo_checkpoint_cleared","h"])",
       "invalid length 1, expected struct variant StateFact::UndoCheckpointCleared with 2 elements"},
      {R"(["undo_checkpoint_cleared","h",1,2])", "invalid length 3, expected 2 elements in sequence"},
      {R"(["session_check_passed","d","c",1])", "invalid length 3, expected 2 elements in sequence"},
      {R"({"type":"closeout_owner_claimed","document_hash":"d","cycle_id":"c","owner_id":"o","owner_pid":4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      // Names from a fixed list.
      {authority(R"({"editor_relay":1})"), "invalid type: integer `1`, expected unit"},
      {authority(R"({"editor_relay":{"a":1}})"), "invalid type: map, expected unit"},
      {authority("{}"), "invalid value: map, expected map with a single key"},
      {authority(R"({"disk_replica":null,"editor_relay":null})"), "invalid value: map, expected map with a single key"},
      {authority(R"({"Disk":true})"),
       "unknown variant `Disk`, expected one of `disk_replica`, `editor_relay`, `editor_attached_missing_replica`, "
       "`editor_sync_pending`"},
      {authority("3"), "invalid type: integer `3`, expected string or map"},
      {authority("null"), "invalid type: null, expected string or map"},
      {authority("\"Editor_Relay\""),
       "unknown variant `Editor_Relay`, expected one of `disk_replica`, `editor_relay`, "
       "`editor_attached_missing_replica`, `editor_sync_pending`"},
      {agreement(R"({"snapshot_head_visible_drift":true})"), "invalid type: boolean `true`, expected unit"},
      {agreement(R"("file")"),
       "unknown variant `file`, expected one of `file_snapshot_head`, `file_snapshot_transient_head`, "
       "`snapshot_head_visible_drift`, `snapshot_transient_head_visible_drift`"},
      {agreement(R"("file_snapshot_head","response_materialized_in_head":null)"),
       "invalid type: null, expected a boolean"},
      {R"({"type":"actor_lifecycle_observed","document_hash":"d","owner":"supervisor","generation":1,"event":"prompt_ready"})",
       "unknown variant `prompt_ready`, expected one of `starting_observed`, `ready_observed`, `busy_observed`, "
       "`waiting_input_observed`, `restart_requested`, `restart_performed`, `stale_observed`, `closed_observed`, "
       "`capability_proof_observed`"},
      // Free-text names and the other value kinds.
      {R"({"type":"document_write_deferred","document_hash":"d","intent_id":"i","expected_hash":"","target_hash":"t","target_content":"c","source":"s","reason":1})",
       "invalid type: integer `1`, expected a string"},
      {R"({"type":"document_write_deferred","document_hash":"d","intent_id":"i","target_hash":"t","target_content":"c","source":"s","reason":"r"})",
       "missing field `expected_hash`"},
      {R"({"type":"document_compact_projection_retained","document_hash":"d","continuation_id":"c","file":"f","live_content":"l","committed_content":"c","commit":1})",
       "invalid type: integer `1`, expected a boolean"},
      {R"({"type":"document_compact_projection_retained","document_hash":"d","continuation_id":"c","file":"f","live_content":"l","committed_content":"c"})",
       "missing field `commit`"},
      {R"(["document_write_converged","d","i","t"])",
       "invalid length 3, expected struct variant StateFact::DocumentWriteConverged with 5 elements"},
      {R"(["document_compact_projection_settled","d","c"])",
       "invalid length 2, expected struct variant StateFact::DocumentCompactProjectionSettled with 3 elements"},
      {R"(["terminal_closeout_proof_recorded","d","c","e",true,"f","s","h",true,true,"file_snapshot_head"])",
       "invalid length 13, expected struct variant StateFact::TerminalCloseoutProofRecorded with 14 elements"},
      {R"(["terminal_closeout_proof_recorded","d","c","e",true,"f","s","h",true,true])",
       "invalid length 9, expected struct variant StateFact::TerminalCloseoutProofRecorded with 14 elements"},
      {R"(["startup_miss_recorded","d","f","p","s","h",1])",
       "invalid length 6, expected struct variant StateFact::StartupMissRecorded with 8 elements"},
      {R"(["closeout_recovery_evidence_recorded","d","k","v",null])",
       "invalid length 10, expected struct variant StateFact::CloseoutRecoveryEvidenceRecorded with 17 elements"},
      {R"(["closeout_recovery_evidence_recorded","d","k","v",null,null,null,null,null,null,null,{"kind":0},null])",
       "invalid length 14, expected struct variant StateFact::CloseoutRecoveryEvidenceRecorded with 17 elements"},
      // Evidence records tagged by "kind".
      {evidence(""), "missing field `response_body`"},
      {evidence(R"(,"response_body":{"kind":"no_active_capture"})"), "missing field `editor_ipc`"},
      {with_records(R"(,"response_body":null)"), "duplicate field `response_body`"},
      {evidence(R"(,"response_body":null)"),
       "invalid type: null, expected internally tagged enum CloseoutRecoveryResponseBodyEvidence"},
      {evidence(R"(,"response_body":"no_active_capture")"),
       "invalid type: string \"no_active_capture\", expected internally tagged enum "
       "CloseoutRecoveryResponseBodyEvidence"},
      {evidence(R"(,"response_body":{})"), "missing field `kind`"},
      {evidence(R"(,"response_body":[])"), "missing field `kind`"},
      {evidence(R"(,"response_body":{"kind":"empty_capture","kind":"empty_capture"})"), "duplicate field `kind`"},
      {evidence(R"(,"response_body":{"kind":5})"), "invalid value: integer `5`, expected variant index 0 <= i < 5"},
      {evidence(R"(,"response_body":{"kind":-1})"), "invalid type: integer `-1`, expected variant identifier"},
      {evidence(R"(,"response_body":{"kind":true})"), "invalid type: boolean `true`, expected variant identifier"},
      {evidence(R"(,"response_body":{"kind":"gone"})"),
       "unknown variant `gone`, expected one of `no_active_capture`, `empty_capture`, `present_in_visible`, "
       "`superseded_by_visible_exchange`, `missing_from_visible`"},
      {evidence(R"(,"binary_freshness":{"kind":"Stale"})"),
       "unknown variant `Stale`, expected `no_stale_warning` or `stale`"},
      {evidence(R"(,"response_body":{"kind":"superseded_by_visible_exchange"})"), "missing field `capture_id`"},
      {evidence(R"(,"response_body":["no_active_capture",1])"), "invalid length 1, expected 0 elements in sequence"},
      {evidence(R"(,"response_body":["present_in_visible","c1","x"])"),
       "invalid length 2, expected 1 element in sequence"},
      {evidence(R"(,"response_body":["superseded_by_visible_exchange","c1"])"),
       "invalid length 1, expected struct variant CloseoutRecoveryResponseBodyEvidence::SupersededByVisibleExchange "
       "with "
       "2 elements"},
      {evidence(R"(,"response_body":{"kind":0},"editor_ipc":["diverged_live_buffer",2])"),
       "invalid length 2, expected struct variant CloseoutRecoveryEditorIpcEvidence::DivergedLiveBuffer with 5 "
       "elements"},
      {evidence(R"(,"response_body":{"kind":0},"editor_ipc":{"kind":"fresh_live_buffer","live_buffer_count":-1})"),
       "invalid value: integer `-1`, expected usize"},
      {evidence(
           R"(,"response_body":{"kind":0},"editor_ipc":{"kind":"diverged_live_buffer","live_buffer_count":1,"live_len":2,"socket_degraded":true})"),
       "missing field `live_hash`"},
      {evidence(
           R"(,"response_body":{"kind":0},"editor_ipc":{"kind":0,"socket_degraded":true},"binary_freshness":["stale"])"),
       "invalid length 0, expected struct variant CloseoutRecoveryBinaryFreshnessEvidence::Stale with 1 element"},
      {with_records(R"(,"queue_only_drift":[true,false])"),
       "invalid length 2, expected struct CloseoutRecoveryQueueOnlyDriftEvidence with 3 elements"},
      {with_records(R"(,"queue_only_drift":[true,false,true,true])"),
       "invalid length 4, expected 3 elements in sequence"},
      {with_records(R"(,"active_cycle_phase":3)"), "invalid type: integer `3`, expected string or map"},
      {with_records(R"(,"active_cycle_phase":"Committed")"),
       "unknown variant `Committed`, expected one of `preflight_started`, `response_captured`, `write_applied`, "
       "`committed`, `abandoned`"},
      {with_records(R"(,"snapshot_hash":null,"snapshot_hash":"s")"), "duplicate field `snapshot_hash`"},
      // Steering and worklist records.
      {steering(R"({"state":null})"), "invalid type: null, expected string or map"},
      {steering(R"({"state":"None"})"),
       "unknown variant `None`, expected one of `none`, `prompt_target`, `content_edit`, `prompt_deleted`, "
       "`prompt_reduced`"},
      {steering(R"({"count":null})"), "invalid type: null, expected usize"},
      {steering(R"({"count":-1})"), "invalid value: integer `-1`, expected usize"},
      {steering(R"({"elements":null})"), "invalid type: null, expected a map"},
      {steering(R"({"elements":[]})"), "invalid type: sequence, expected a map"},
      {steering(R"([null,"none",0,null,null,{},1])"), "invalid length 7, expected 6 elements in sequence"},
      {steering(R"({"elements":{"a":["content_edit",2]}})"),
       "invalid length 3, expected struct TurnSteeringElementProjection with 4 elements"},
      {steering(R"({"elements":{"a":["content_edit"]}})"),
       "invalid length 1, expected struct TurnSteeringElementProjection with 4 elements"},
      {steering(R"({"elements":{"a":{"ordinal":1}}})"), "missing field `state`"},
      {steering(R"({"elements":{"a":{"state":"none","ordinal":1.5,"verbatim":"v"}}})"),
       "invalid type: floating point `1.5`, expected usize"},
      {steering(R"({"elements":{"a":"x"}})"),
       "invalid type: string \"x\", expected struct TurnSteeringElementProjection"},
      {steering(R"("x")"), "invalid type: string \"x\", expected struct TurnSteeringProjection"},
      {worklist("null"), "invalid type: null, expected a sequence"},
      {worklist("{}"), "invalid type: map, expected a sequence"},
      {worklist(R"([["prompt","t"]])"), "invalid length 4, expected struct QueueWorklistEntry with 5 elements"},
      {worklist(R"([["prompt"]])"), "invalid length 1, expected struct QueueWorklistEntry with 5 elements"},
      {worklist(R"([{"text":"t"}])"), "missing field `kind`"},
      {worklist(R"([{"kind":"prompt","text":"t"}])"), "missing field `drainable`"},
      {worklist(R"([{"kind":"Prompt","text":"t","drainable":true}])"),
       "unknown variant `Prompt`, expected one of `prompt`, `preset`, `dispatch`"},
      {worklist(R"([{"kind":{"preset":null,"prompt":null},"text":"t","drainable":true}])"),
       "invalid value: map, expected map with a single key"},
      {worklist(R"([{"kind":0,"text":"t","drainable":true}])"), "invalid type: integer `0`, expected string or map"},
      {worklist(R"([{"kind":"prompt","text":"t","drainable":"yes"}])"),
       "invalid type: string \"yes\", expected a boolean"},
  };
  for (const ErrorCase& c : cases) {
    std::string message = message_of(c.input);
    size_t column = c.column == 0 ? c.input.size() : c.column;
    EXPECT_EQ(message, c.message + " at line 1 column " + std::to_string(column)) << c.input;
  }
}

TEST(StateFactReader, PlacesAnEmbeddedFactsErrorJustPastIt) {
  const std::string fact = undo_cleared("-1");
  auto event = read_state_event(R"({"fact":)" + fact + R"(,"event_id":"e"})");
  ASSERT_FALSE(event);
  EXPECT_EQ(event.error().message(),
            "invalid value: integer `-1`, expected u64 at line 1 column " + std::to_string(8 + fact.size() + 1));
  event = read_state_event("{\"event_id\":\"e\",\n\"fact\":" + fact + "\n}");
  ASSERT_FALSE(event);
  EXPECT_EQ(event.error().message(),
            "invalid value: integer `-1`, expected u64 at line 2 column " + std::to_string(7 + fact.size() + 1));
}

TEST(StateFactReader, ReadsTheEnvelope) {
  const std::string fact = R"({"type":"session_check_passed","document_hash":"d","cycle_id":"c"})";
  const std::pair<std::string, std::string> cases[] = {
      {R"({"fact":)" + fact + "}", "missing field `event_id`"},
      {R"({"event_id":"e"})", "missing field `fact`"},
      {R"({"event_id":"e","event_id":"e","fact":)" + fact + "}", "duplicate field `event_id`"},
      {R"([])", "invalid length 0, expected struct StateEvent with 3 elements"},
      {R"(["e",null])", "invalid length 2, expected struct StateEvent with 3 elements"},
      {R"({"event_id":"e","causation_id":1,"fact":)" + fact + "}", "invalid type: integer `1`, expected a string"},
  };
  for (const auto& [text, message] : cases) {
    auto event = read_state_event(text);
    ASSERT_FALSE(event) << text;
    EXPECT_EQ(event.error().message().substr(0, message.size() + 4), message + " at ") << text;
  }
  for (std::string text : {R"({"other":{"x":[1]},"fact":)" + fact + R"(,"causation_id":null,"event_id":"e"})",
                           R"(["e",null,)" + fact + "]", R"( ["e"  , null , )" + fact + " ] "}) {
    auto event = read_state_event(text);
    ASSERT_TRUE(event) << text << ": " << event.error().message();
    EXPECT_EQ(event->event_id, "e");
    EXPECT_EQ(event->causation_id, std::nullopt);
    EXPECT_EQ(statefact_fact_type(event->fact), "session_check_passed");
  }
}

template <class Kind>
Kind read_kind(std::string_view text) {
  auto fact = read_state_fact(text);
  EXPECT_TRUE(fact) << text << ": " << (fact ? "" : fact.error().message());
  if (!fact) return Kind{};
  const Kind* kind = std::get_if<Kind>(&fact->kind);
  EXPECT_NE(kind, nullptr) << text;
  return kind ? *kind : Kind{};
}

TEST(StateFactReader, TakesEveryAcceptedShape) {
  PreflightStarted expected{.document_hash = "d1", .cycle_id = "c1"};
  EXPECT_EQ(read_kind<PreflightStarted>(R"({"cycle_id":"c1","document_hash":"d1","type":"preflight_started"})"),
            expected);
  EXPECT_EQ(
      read_kind<PreflightStarted>(
          R"({"type":"preflight_started","Cycle_Id":{"a":[1]},"extra":1,"extra":null,"document\u005fhash":"d1","cycle_id":"c1","session_id":null})"),
      expected);
  EXPECT_EQ(read_kind<PreflightStarted>(R"(["preflight_started","d1","c1"])"), expected);
  expected.tracked_work_maintenance_required = true;
  EXPECT_EQ(read_kind<PreflightStarted>(R"(["preflight_started","d1","c1",null,true])"), expected);

  // The second name of a merge conflict reads as the conflict and is written
  // back under the conflict's own tag.
  auto conflict = read_state_fact(
      R"({"type":"document_cell_merge_ack_recorded","document_hash":"d","cycle_id":"c","component":"x","id":"i","reason":"r","detail":"t"})");
  ASSERT_TRUE(conflict) << conflict.error().message();
  EXPECT_EQ(statefact_fact_type(*conflict), "document_cell_merge_conflict_observed");
  EXPECT_TRUE(
      serialize_statefact(*conflict).value_or("").starts_with(R"({"type":"document_cell_merge_conflict_observed",)"));

  EXPECT_EQ(read_kind<UndoCheckpointCleared>(undo_cleared("18446744073709551615")).generation, UINT64_MAX);
  EXPECT_EQ(read_kind<DocumentWriteConverged>(R"(["document_write_converged","d","i","t","s"])").intent_source,
            DeferredWriteSource::from_text(""));
  EXPECT_EQ(
      read_kind<DocumentWriteDeferred>(
          R"({"type":"document_write_deferred","document_hash":"d","intent_id":"i","expected_hash":"","target_hash":"t","target_content":"c","source":"pending_write","reason":"crdt_delivery_ack_pending"})")
          .reason,
      WriteDeferralReason{WriteDeferralReason::Known::kEditorProjectionPending});
  EXPECT_EQ(read_kind<DocumentAuthorityObserved>(authority(R"({"editor_relay":{}})")).authority,
            DocumentAuthority::kEditorRelay);
  EXPECT_EQ(read_kind<TerminalCloseoutProofRecorded>(agreement(R"({"snapshot_head_visible_drift":null})")).agreement,
            HeadAgreement::kSnapshotHeadVisibleDrift);
  EXPECT_FALSE(
      read_kind<TerminalCloseoutProofRecorded>(agreement(R"("file_snapshot_head")")).response_materialized_in_head);

  auto recovery = read_kind<CloseoutRecoveryEvidenceRecorded>(evidence(
      R"(,"response_body":{"proof":"p","capture_id":"c","kind":3},"active_cycle_phase":{"committed":null},"queue_only_drift":null,"snapshot_head_drift":null,"editor_ipc":{"kind":0,"socket_degraded":false},"binary_freshness":{"kind":1,"warning":"w"})"));
  EXPECT_EQ(recovery.response_body.value,
            (decltype(recovery.response_body.value){
                CloseoutRecoveryResponseBodyEvidence::SupersededByVisibleExchange{"c", "p"}}));
  EXPECT_EQ(recovery.active_cycle_phase, ActiveCyclePhase::kCommitted);
  EXPECT_EQ(recovery.queue_only_drift, std::nullopt);
  EXPECT_EQ(recovery.snapshot_head_drift, std::nullopt);
  recovery = read_kind<CloseoutRecoveryEvidenceRecorded>(evidence(
      R"(,"response_body":{"kind":"no_active_capture","capture_id":7},"editor_ipc":["diverged_live_buffer",2,null,10,"h",false],"binary_freshness":["no_stale_warning"])"));
  EXPECT_EQ(recovery.response_body, CloseoutRecoveryResponseBodyEvidence{});
  EXPECT_EQ(recovery.editor_ipc.value.index(), 2u);

  // Steering: defaults from an empty object or array; a repeated element key
  // keeps its later element.
  EXPECT_EQ(read_kind<RealtimeSteeringObserved>(steering("[]")).steering, TurnSteeringProjection{});
  EXPECT_EQ(read_kind<RealtimeSteeringObserved>(steering(R"(["h","prompt_target"])")).steering,
            (TurnSteeringProjection{.observed_content_hash = "h", .state = TurnSteeringState::kPromptTarget}));
  auto elements =
      read_kind<RealtimeSteeringObserved>(
          steering(
              R"({"elements":{"a":["none",1,null,"first"],"a":{"verbatim":"second","ordinal":2,"state":{"content_edit":null}}}})"))
          .steering.elements;
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements.at("a").verbatim, "second");
  EXPECT_EQ(elements.at("a").state, TurnSteeringState::kContentEdit);

  auto entries = read_kind<QueueWorklistProjected>(
                     worklist(R"([["prompt","t",null,null,true],{"kind":{"preset":{}},"text":"p","drainable":false}])"))
                     .entries;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].kind, QueueWorklistEntryKind::kPreset);
}

TEST(StateFactReader, LimitsNestingIteratively) {
  auto nested = [](size_t levels) {
    // The fact is the first level; an ignored member holds the rest.
    return R"({"type":"session_check_passed","document_hash":"d","cycle_id":"c","x":)" + std::string(levels - 1, '[') +
           std::string(levels - 1, ']') + "}";
  };
  EXPECT_TRUE(read_state_fact(nested(127)));
  EXPECT_EQ(message_of(nested(128)).substr(0, 24), "recursion limit exceeded");
  // Inside an event the fact starts at the second level.
  auto event = read_state_event(R"({"event_id":"e","fact":)" + nested(127) + "}");
  ASSERT_FALSE(event);
  EXPECT_EQ(event.error().message().substr(0, 24), "recursion limit exceeded");
  // A million brackets neither overflow the stack nor get past the limit.
  std::string deep = R"({"type":"session_check_passed","x":)" + std::string(1000000, '[');
  EXPECT_EQ(message_of(deep).substr(0, 24), "recursion limit exceeded");
  EXPECT_EQ(message_of(std::string(1000000, '[')).substr(0, 24), "recursion limit exceeded");
}

}  // namespace
