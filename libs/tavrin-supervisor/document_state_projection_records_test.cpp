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

}  // namespace
