#include "tavrin-supervisor/document_state_projection_records.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tavrin::supervisor;
using tavrin::json::from_json;
using tavrin::json::to_json;

constexpr std::string_view kMinimalRoot =
    R"({"document_hash":"h","document":{},"queue":{},"closeout":{},"transport":{},"visible_write":{},)"
    R"("supervisor":{},"route":{"readiness":"unknown"},"proof":{}})";

// The message of the innermost error, without its position.
template <class T>
std::string refusal(std::string_view text) {
  auto value = from_json<T>(text);
  if (value) return "(read)";
  std::string message = value.error().message();
  return message.substr(0, message.rfind(" at line "));
}

std::string root_with(std::string_view key, std::string_view value) {
  std::string text(kMinimalRoot);
  std::string member = "\"" + std::string(key) + "\":";
  size_t at = text.find(member);
  if (at == std::string::npos) return text.substr(0, text.size() - 1) + "," + member + std::string(value) + "}";
  size_t start = at + member.size();
  size_t depth = 0;
  size_t end = start;
  for (; end < text.size(); ++end) {
    char c = text[end];
    if (c == '{' || c == '[') ++depth;
    if (c == '}' || c == ']') --depth;
    if (depth == 0 && (c == '}' || c == '"' || c == ']')) break;
  }
  return text.substr(0, start) + std::string(value) + text.substr(end + 1);
}

// The document section's 21 values, unclosed.
constexpr std::string_view kDocumentArray =
    "[null,null,0,null,0,null,0,null,null,7,null,null,null,null,null,null,[],null,null,0,null";

TEST(DocumentStateProjectionRecords, MinimalRootReadsWithDefaults) {
  auto projection = from_json<DocumentStateProjection>(kMinimalRoot);
  ASSERT_TRUE(projection) << projection.error().message();
  EXPECT_FALSE(projection->hosting);
  EXPECT_TRUE(projection->rejected_stale_events.empty());
  EXPECT_EQ(projection->document_hash, "h");
  EXPECT_EQ(projection->route.readiness, RouteReadiness::kUnknown);
  EXPECT_EQ(projection->queue.context_clear.phase, QueueContextClearPhase::kIdle);
}

TEST(DocumentStateProjectionRecords, EnvelopeCarriesItsContext) {
  auto missing_ok = read_projection_envelope(R"({"data":null})");
  ASSERT_FALSE(missing_ok);
  EXPECT_EQ(missing_ok.error().message(), "decode editor-op state projection");
  ASSERT_EQ(missing_ok.error().causes().size(), 1u);
  EXPECT_EQ(missing_ok.error().causes()[0], "missing field `ok` at line 1 column 13");

  auto array = read_projection_envelope("[true,null,null]");
  ASSERT_TRUE(array);
  EXPECT_TRUE(array->ok);
  EXPECT_FALSE(array->data);
  EXPECT_FALSE(read_projection_envelope("[true]"));

  auto served = read_projection_envelope(R"({"ok":true,"data":)" + std::string(kMinimalRoot) + "}");
  ASSERT_TRUE(served) << served.error().message();
  ASSERT_TRUE(served->data);
}

constexpr std::string_view kTerminalCloseout12 =
    R"(["c","committed",true,"f","s","h",true,true,"file_snapshot_head",false,null,null])";

TEST(DocumentStateProjectionRecords, ReaderCases) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::string five_owners =
      "unknown variant `Supervisor`, expected one of `document_writer`, `editor_ipc_bridge`, `route_dispatch`, "
      "`supervisor`, `queue_orchestrator`";
  const Case cases[] = {
      {std::string(kMinimalRoot), "(read)"},
      {root_with("route", "{}"), "missing field `readiness`"},
      {root_with("closeout", R"({"phase":"Committed"})"),
       "unknown variant `Committed`, expected one of `preflight_started`, `response_captured`, `write_applied`, "
       "`committed`, `abandoned`"},
      {root_with("closeout", R"({"phase":{"committed":true}})"), "invalid type: boolean `true`, expected unit"},
      {root_with("closeout", R"({"write_phase":"abandoned"})"),
       "unknown variant `abandoned`, expected one of `intent_captured`, `canonical_applied`, `replica_accepted`, "
       "`replica_visible`, `disk_projected`, `committed`"},
      {root_with("closeout", R"({"capture_replayed":null})"), "invalid type: null, expected a boolean"},
      {root_with("closeout", R"({"session_id":null,"session_id":"s"})"), "duplicate field `session_id`"},
      {root_with("closeout", R"({"pending_semantic_merge_acks":[],"semantic_merge_conflict_advisories":[]})"),
       "duplicate field `semantic_merge_conflict_advisories`"},
      {root_with("closeout", R"({"owner":{"cycle_id":"c","owner_id":"o","owner_pid":4294967296,"role":"r",)"
                             R"("claimed_secs":1,"expires_secs":2}})"),
       "invalid value: integer `4294967296`, expected u32"},
      {root_with("supervisor", R"({"owners":{"Supervisor":{"phase":"ready"}}})"), five_owners},
      {root_with("proof", R"({"terminal_closeouts":{"c":)" + std::string(kTerminalCloseout12) + "}}"),
       "invalid length 12, expected struct TerminalCloseoutProofProjection with 13 elements"},
      {root_with("hosting", "null"), "(read)"},
      {root_with("rejected_stale_events", "null"), "invalid type: null, expected a sequence"},
      {root_with("queue", R"({"context_clear":null})"),
       "invalid type: null, expected struct QueueContextClearProjection"},
      {root_with("queue", R"({"heads":{},"heads":{}})"), "duplicate field `heads`"},
      {root_with("document", R"({"editor_op_capture_generation":-1})"),
       "invalid value: integer `-1`, expected u64"},
      {root_with("document", std::string(kDocumentArray) + "]"), "(read)"},
      {root_with("document", std::string(kDocumentArray) + ",null]"), "trailing characters"},
      {root_with("proof", R"({"ignored":{"deep":[1,2,{"x":null}]}})"), "(read)"},
      {root_with("route", "[null,null]"), "invalid length 2, expected struct RouteProjection with 6 elements"},
      {R"({"document_hash":"h"})", "missing field `document`"},
      {"5", "invalid type: integer `5`, expected struct DocumentStateProjection"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal<DocumentStateProjection>(c.text), c.expected) << c.text;
}

TEST(DocumentStateProjectionRecords, ArrayFormLeavesOffHostingAndStaleEvents) {
  const std::string nine = R"(["h",{},{},{},{},{},{},{"readiness":"blocked"},{}])";
  auto projection = from_json<DocumentStateProjection>(nine);
  ASSERT_TRUE(projection) << projection.error().message();
  EXPECT_EQ(projection->route.readiness, RouteReadiness::kBlocked);
  EXPECT_EQ(refusal<DocumentStateProjection>(R"(["h",{},{},{},{},{},{},{"readiness":"blocked"}])"),
            "invalid length 8, expected struct DocumentStateProjection with 11 elements");
}

TEST(DocumentStateProjectionRecords, AliasFillsTheAdvisories) {
  auto closeout = from_json<CloseoutProjection>(
      R"({"pending_semantic_merge_acks":[["c","i","r","d","y"]],"realtime_steering":{"observed_content_hash":"x"}})");
  ASSERT_TRUE(closeout) << closeout.error().message();
  ASSERT_EQ(closeout->semantic_merge_conflict_advisories.size(), 1u);
  EXPECT_EQ(closeout->semantic_merge_conflict_advisories[0].recorded_cycle_id, "y");
  ASSERT_TRUE(closeout->realtime_steering);
  EXPECT_EQ(closeout->realtime_steering->content_hash, "x");
  EXPECT_EQ(to_json(*closeout).find("pending_semantic_merge_acks"), std::string::npos);
}

TEST(DocumentStateProjectionRecords, SetsAreOrderedAndDeduplicated) {
  auto route = from_json<RouteProjection>(R"({"readiness":"unknown","dispatch_proofs":["b","a","b"]})");
  ASSERT_TRUE(route);
  EXPECT_EQ(route->dispatch_proofs, (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(to_json(*route), R"({"readiness":"unknown","dispatch_proofs":["a","b"]})");
}

// Every optional member set, every collection filled, every number away
// from its default.
DocumentStateProjection filled_projection() {
  DocumentStateProjection p;
  p.document_hash = "doc";
  CapturedResponseProjection captured{"c", "cap", "sha", "body", "intent", "plan", "fh", "sh", "base"};
  auto& d = p.document;
  d.latest_baseline = BaselineProjection{"c", "bh", "path"};
  d.merge_baseline = DocumentBaselineProjection{1, "mh", "merge", false};
  d.merge_baseline_generation = 2;
  d.undo_checkpoint = DocumentBaselineProjection{3, "uh", "undo", false};
  d.undo_checkpoint_generation = 4;
  d.crdt_recovery_projection = CrdtRecoveryProjection{5, "ps", "pb", "lin"};
  d.crdt_recovery_projection_generation = 6;
  d.editor_op_capture = EditorOpCaptureProjection{7, "/p", "base", "[]", 8};
  d.last_editor_op_capture = EditorOpCaptureProjection{9, "/q", "b2", "[]", 10};
  d.editor_op_capture_generation = UINT64_MAX;
  d.latest_file_watch_change = FileWatchChangeProjection{"/p", 11, "ch"};
  d.latest_disk_write = DocumentDiskWriteProjection{12, 13, "ch", "w", "actor"};
  d.latest_authority = DocumentAuthorityProjection{DocumentAuthority::kEditorRelay, 14, "src", "why", 15, "ch", "ed"};
  d.latest_editor_authority = DocumentAuthorityProjection{};
  d.latest_disk_authority = DocumentAuthorityProjection{DocumentAuthority::kEditorSyncPending, 1, "", "", 0, {}, {}};
  DocumentWriteIntentProjection intent{"i", "eh", "th", "text", {}, {}, 16, captured, "expected"};
  d.pending_write_journal = {intent, DocumentWriteIntentProjection{}};
  d.pending_write = intent;
  d.pending_external_disk = DocumentWriteIntentProjection{};
  d.pending_compact_projection = DocumentCompactProjectionContinuation{"k", "f", "live", "done", true, "comp"};
  d.latest_converged_write = ConvergedWriteProjection{"i", "th", {}, 17};
  d.write_fact_ordinal = 18;

  auto& q = p.queue;
  q.context_clear = {QueueContextClearPhase::kInFlight, "f", "t", "h", "cmd", "src", "hs", 19, 20, 21};
  q.worklist = {QueueWorklistEntry{{}, "text", "node", "backlog", true}};
  q.drain_stall = {QueueDrainStallPhase::kPending, "f", "c", 22, 23, 24, "why"};
  q.active_head = "a";
  q.worklist_queue_hash = "qh";
  q.active_heads = {"a", "b"};
  q.heads["a"] = {QueueHeadPhase::kDeferred, true, "prompt", "backlog", "later"};
  q.heads["b"] = {};
  q.completed_heads = {"z"};
  q.worklist_active = true;

  auto& c = p.closeout;
  c.cycle_id = "c";
  c.session_id = "s";
  c.phase = ActiveCyclePhase::kWriteApplied;
  c.write_phase = WritePhase::kDiskProjected;
  c.owner = CloseoutOwnerProjection{"c", "o", UINT32_MAX, "role", 25, 26};
  c.turn_intent_checkpoint = TurnIntentCheckpointProjection{"c", 27, "ss", "{}"};
  c.capture_id = "cap";
  c.response_sha256 = "sha";
  c.response_file_hash = "fh";
  c.response_snapshot_hash = "sh";
  c.captured_response = captured;
  c.captured_response_retired_reason = "retired";
  c.response_draft = ResponseDraftProjection{"c", "cp", 28, "sha", "draft", "fh"};
  c.response_draft_clear_reason = "cleared";
  c.patch_id = "patch";
  c.response_cell = ResponseCellProjection{"op", "cell", "sha", "ch", true};
  c.commit = "commit";
  c.abandoned_reason = "gone";
  c.pending_response = PendingResponseProjection{"c", "cap", "sha", "body"};
  c.pending_response_clear_reason = "done";
  RealtimeSteeringView steering;
  steering.steering.observed_content_hash = "steer";
  steering.steering.count = 2;
  steering.content_hash = "steer";
  c.realtime_steering = steering;
  c.semantic_merge_conflict_advisories = {DocumentCellMergeConflictProjection{"comp", "id", "r", "d", "c"}};
  c.capture_replayed = true;
  c.session_check_passed = true;
  c.tracked_work_maintenance_required = false;

  p.transport.editor_generation = 29;
  p.transport.patches["p"] = {30, TransportPatchPhase::kForceDiskFallback};
  p.transport.last_rejected_reason = "rej";
  p.transport.last_unproven_reason = "unproven";
  p.transport.last_retry_reason = "retry";
  p.transport.force_disk_reason = "disk";

  p.visible_write.latest_model_revision = 31;
  p.visible_write.commit_candidates["p"] = {"p", 32, "vh", "cch", "src", "content"};
  p.visible_write.materialized_carry_forward["m"] = {33, "lb", "fc", "cc", "src"};

  p.supervisor.recycle = SupervisorRecycleProjection{SupervisorRecyclePhase::kInFlight, "why", 34, 35};
  p.supervisor.owners[OwnerRole::kQueueOrchestrator] = {36, ActorPhase::kWaitingInput, {"x", "y"}};
  p.supervisor.owners[OwnerRole::kDocumentWriter] = {};
  p.supervisor.startup_miss = StartupMissProjection{"f", "pane", "s", "h", 37, "fresh_start", "base"};

  p.route.generation = 38;
  p.route.pane_id = "pane";
  p.route.submit = RouteSubmitProjection{RouteSubmitPhase::kBlocked, "pane", "h", "why", 39, 40};
  p.route.starting_actor_timeout = StartingActorTimeoutProjection{"pane", 41, "log"};
  p.route.dispatch_proofs = {"d1", "d2"};
  p.route.readiness = RouteReadiness::kDispatchProven;

  p.proof.latest_terminal_closeout_cycle_id = "c";
  p.proof.latest_closeout_recovery_evidence_key = "e";
  p.proof.markers["m"] = {ProofMarkerPhase::kDisproved, {"s"}};
  p.proof.terminal_closeouts["c"] = {"c",  "committed", true, "f", "s", "h", true, false, HeadAgreement::kSnapshotHeadVisibleDrift,
                                     true, "cap",       "sha", 42};
  CloseoutRecoveryEvidenceProjection evidence;
  evidence.evidence_key = "e";
  evidence.visible_markdown_hash = "vm";
  evidence.snapshot_hash = "sh";
  evidence.active_cycle_id = "c";
  evidence.active_cycle_phase = ActiveCyclePhase::kAbandoned;
  evidence.active_capture_id = "cap";
  evidence.active_capture_cycle_id = "c";
  evidence.active_capture_state = "state";
  evidence.active_capture_response_sha256 = "sha";
  evidence.queue_only_drift = CloseoutRecoveryQueueOnlyDriftEvidence{};
  evidence.snapshot_head_drift = SnapshotDriftKind::kContent;
  evidence.snapshot_visible_drift = SnapshotDriftKind::kMetadataOnly;
  evidence.recorded_at_ms = 43;
  p.proof.closeout_recovery_evidence["e"] = evidence;

  p.hosting = SupervisorHostingProjection{"session", 44, 45};
  p.rejected_stale_events = {{StateDomain::kProof, OwnerRole::kRouteDispatch}, {}};
  return p;
}

TEST(DocumentStateProjectionRecords, RoundTripsFilledAndEmpty) {
  DocumentStateProjection empty;
  empty.document_hash = "doc";
  for (const DocumentStateProjection& original : {filled_projection(), empty}) {
    std::string text = to_json(original);
    auto back = from_json<DocumentStateProjection>(text);
    ASSERT_TRUE(back) << back.error().message() << "\n" << text;
    EXPECT_EQ(*back, original) << text;
    EXPECT_EQ(to_json(*back), text);
  }
}

TEST(DocumentStateProjectionRecords, TransportBookkeepingIsNeverWritten) {
  DocumentStateProjection p = filled_projection();
  p.transport.accepted_outcomes["p"] = PatchOutcome::kApplied;
  p.transport.accepted_outcome_keys = {"k"};
  p.transport.refused_outcome_keys = {"r"};
  auto back = from_json<DocumentStateProjection>(to_json(p));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->transport.accepted_outcomes.empty());
  EXPECT_TRUE(back->transport.accepted_outcome_keys.empty());
  EXPECT_TRUE(back->transport.refused_outcome_keys.empty());
}

}  // namespace
