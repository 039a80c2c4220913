#include "quenlet/sync_wire.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace quenlet {
namespace {

NodeKey key(std::string_view path) { return node_key_parse(path).value(); }

std::string write(const IpcMessage& message) {
  std::string out;
  wire_serialize_sync_message(message, out);
  return out;
}

TEST(SyncWireWriter, WritesGoldenBytes) {
  ShmBlobRef blob{.offset = 0, .len = 16, .generation = 2, .epoch = 9, .checksum = 77};
  ShmBlobRef arrow = blob;
  arrow.backend = BlobBackend::kArrow;
  Snapshot snapshot{
      .epoch = 18446744073709551615u,
      .nodes = {NodeSnapshot{1, "tavrin.pane-layout.status.v1", NodeState::payload({123, 0, 255}),
                             key("tavrin/pane-layout/status/v1")},
                NodeSnapshot{18446744073709551615u, "t\"\n\x1f/\xC3\xA9", NodeState::opaque(), std::nullopt},
                NodeSnapshot{3, "b", NodeState{arrow}, std::nullopt}},
      .edges = {EdgeSnapshot{3, 2}},
      .roots = {1}};
  Delta delta{.base_epoch = 4,
              .epoch = 5,
              .ops = {Wire{EdgeAdd{3, 2}}, Wire{CellSet{1, WirePayload{Bytes{}}}}, Wire{SlotValue{2, WirePayload{blob}}},
                      Wire{Invalidate{4}}, Wire{NodeAdd{5, "x", NodeState::opaque(), key("a")}}, Wire{NodeRemove{6}},
                      Wire{EdgeRemove{7, 8}}}};
  CrdtSync sync{.frontier = {}, .ops = {CrdtOp{5, std::nullopt, WireStamp{10, 0, 1}, WirePayload{Bytes{}}}}};
  CrdtSync with_frontier{.frontier = {{2, WireStamp{1, 2, 3}}}, .ops = {}};

  const std::pair<IpcMessage, std::string_view> cases[] = {
      {IpcMessage{OutboxAck{7}}, R"({"OutboxAck":{"through_epoch":7}})"},
      {IpcMessage{ResyncRequest{0}}, R"({"ResyncRequest":{"from_epoch":0}})"},
      {IpcMessage{Delta{4, 5, {}}}, R"({"Delta":{"base_epoch":4,"epoch":5,"ops":[]}})"},
      {IpcMessage{CrdtSync{}}, R"({"CrdtSync":{"ops":[]}})"},
      {IpcMessage{DeltaSinceRequest{}}, R"({"DeltaSinceRequest":{"their_frontier":[]}})"},
      {IpcMessage{sync},
       R"({"CrdtSync":{"ops":[{"node":5,"key":null,"stamp":{"wall_time":10,"logical":0,"peer":1},"state":{"Inline":[]}}]}})"},
      {IpcMessage{with_frontier},
       R"({"CrdtSync":{"frontier":[[2,{"wall_time":1,"logical":2,"peer":3}]],"ops":[]}})"},
      {IpcMessage{snapshot},
       R"({"Snapshot":{"epoch":18446744073709551615,"nodes":[)"
       R"({"node":1,"type_tag":"tavrin.pane-layout.status.v1","state":{"Payload":[123,0,255]},"key":"tavrin/pane-layout/status/v1"},)"
       R"({"node":18446744073709551615,"type_tag":"t\"\n\u001f/)"
       "\xC3\xA9"
       R"(","state":"Opaque"},)"
       R"({"node":3,"type_tag":"b","state":{"SharedBlob":{"offset":0,"len":16,"generation":2,"epoch":9,"checksum":77,"backend":"arrow"}}}],)"
       R"("edges":[{"dependent":3,"dependency":2}],"roots":[1]}})"},
      {IpcMessage{delta},
       R"({"Delta":{"base_epoch":4,"epoch":5,"ops":[{"EdgeAdd":{"dependent":3,"dependency":2}},)"
       R"({"CellSet":{"node":1,"payload":{"Inline":[]}}},)"
       R"({"SlotValue":{"node":2,"payload":{"SharedBlob":{"offset":0,"len":16,"generation":2,"epoch":9,"checksum":77}}}},)"
       R"({"Invalidate":{"node":4}},{"NodeAdd":{"node":5,"type_tag":"x","state":"Opaque","key":"a"}},)"
       R"({"NodeRemove":{"node":6}},{"EdgeRemove":{"dependent":7,"dependency":8}}]}})"},
  };
  for (const auto& [message, golden] : cases) {
    std::string bytes = write(message);
    EXPECT_EQ(bytes, golden);
    // Reading back gives an equal message, and writing it again the same bytes.
    auto back = wire_deserialize_sync_message(bytes);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(*back, message);
    EXPECT_EQ(write(*back), bytes);
  }
}

TEST(SyncWireReader, ReadsLenientForms) {
  auto crdt = wire_deserialize_sync_message(R"({"CrdtSync":{"ops":[]}})");
  ASSERT_TRUE(crdt);
  EXPECT_EQ(*crdt, IpcMessage{CrdtSync{}});

  auto resync = wire_deserialize_sync_message(R"({"ResyncRequest":[5]})");
  ASSERT_TRUE(resync);
  EXPECT_EQ(*resync, IpcMessage{ResyncRequest{5}});

  auto extra = wire_deserialize_sync_message(" {\"OutboxAck\":{\"newer\":[1,{\"a\":null}],\"through_epoch\":3}}\n");
  ASSERT_TRUE(extra) << extra.error().message();
  EXPECT_EQ(*extra, IpcMessage{OutboxAck{3}});

  auto node = wire_deserialize_node_snapshot(R"({"node":2,"type_tag":"t","state":"Opaque"})");
  ASSERT_TRUE(node);
  EXPECT_EQ(*node, (NodeSnapshot{2, "t", NodeState::opaque(), std::nullopt}));
  auto node_array = wire_deserialize_node_snapshot(R"([2,"t","Opaque"])");
  ASSERT_TRUE(node_array);
  EXPECT_EQ(*node_array, *node);
  auto node_null_key = wire_deserialize_node_snapshot(R"({"node":2,"type_tag":"t","state":{"Opaque":null},"key":null})");
  ASSERT_TRUE(node_null_key);
  EXPECT_EQ(*node_null_key, *node);

  auto op = wire_deserialize_crdt_op(R"({"node":5,"stamp":{"wall_time":1,"logical":0,"peer":1},"state":{"Inline":[0,255]}})");
  ASSERT_TRUE(op);
  EXPECT_FALSE(op->key);
  EXPECT_EQ(op->state, WirePayload{Bytes({0, 255})});

  for (std::string_view backend : {R"(,"backend":"shm")", R"(,"backend":null)", ""}) {
    auto blob = wire_deserialize_shm_blob_ref(std::string(R"({"offset":0,"len":1,"generation":2,"epoch":3,"checksum":4)") +
                                              std::string(backend) + "}");
    ASSERT_TRUE(blob) << backend;
    EXPECT_EQ(blob->backend, BlobBackend::kShm);
    std::string out;
    json::to_json(*blob, out);
    EXPECT_EQ(out.find("backend"), std::string::npos);
  }

  auto invalidate = wire_deserialize_wire_op(R"({"Invalidate":{"node":4,"why":"stale"}})");
  ASSERT_TRUE(invalidate);
  EXPECT_EQ(*invalidate, Wire{Invalidate{4}});
  auto remove = wire_deserialize_wire_op(R"({"NodeRemove":[9]})");
  ASSERT_TRUE(remove);
  EXPECT_EQ(*remove, Wire{NodeRemove{9}});

  // 127 levels read; the envelope is the first.
  std::string deep = R"({"OutboxAck":{"through_epoch":1,"x":)" + std::string(125, '[') + std::string(125, ']') + "}}";
  EXPECT_TRUE(wire_deserialize_sync_message(deep));
}

TEST(SyncWireReader, RefusesWithFixedTexts) {
  struct Case {
    std::string_view input;
    std::string_view error;
  };
  const Case cases[] = {
      {R"({"CrdtSync":[]})", "invalid length 1, expected struct CrdtSync with 2 elements at line 1 column 15"},
      {R"({"ResyncRequest":[]})", "invalid length 0, expected struct ResyncRequest with 1 element at"},
      {R"({"ResyncRequest":[5,6]})", "trailing characters at"},
      {R"({"OutboxAck":{"through_epoch":3,"through_epoch":4}})", "duplicate field `through_epoch` at"},
      {R"({"Snapshot":{"epoch":1,"nodes":[],"edges":[]}})", "missing field `roots` at"},
      {R"({"Delta":{"epoch":1,"ops":[]}})", "missing field `base_epoch` at"},
      {R"("Snapshot")", "invalid type: unit variant, expected newtype variant at"},
      {R"({"snapshot":{}})",
       "unknown variant `snapshot`, expected one of `Snapshot`, `Delta`, `CrdtSync`, `ResyncRequest`, `OutboxAck`, "
       "`DeltaSinceRequest` at"},
      {R"({"OutboxAck":{"through_epoch":1},"ResyncRequest":{"from_epoch":1}})", "expected value at"},
      {R"([1])", "expected value at"},
      {R"({"OutboxAck":{"through_epoch":-1}})", "invalid value: integer `-1`, expected u64 at"},
      {R"({"OutboxAck":{"through_epoch":1.0}})", "invalid type: floating point `1.0`, expected u64 at"},
      {R"({"OutboxAck":{"through_epoch":18446744073709551616}})", "invalid type: floating point"},
      {R"({"OutboxAck":"x"})", "invalid type: string \"x\", expected struct OutboxAck at"},
      {R"({"OutboxAck":{"through_epoch":1}}{"OutboxAck":{"through_epoch":1}})", "trailing characters at line 1 column 34"},
      {R"({"OutboxAck":{"through_epoch":1})", "EOF while parsing"},
      {R"({"Snapshot":{"epoch":1,"nodes":[[2,"t"]],"edges":[],"roots":[]}})",
       "invalid length 2, expected struct Raw with 4 elements at"},
      {R"({"Snapshot":{"epoch":1,"nodes":[{"node":1,"type_tag":"t","state":{"Inline":[]}}],"edges":[],"roots":[]}})",
       "unknown variant `Inline`, expected one of `Payload`, `SharedBlob`, `Opaque` at"},
      {R"({"Snapshot":{"epoch":1,"nodes":[{"node":1,"type_tag":"t","state":"Payload"}],"edges":[],"roots":[]}})",
       "invalid type: unit variant, expected newtype variant at"},
      {R"({"Snapshot":{"epoch":1,"nodes":[{"node":1,"type_tag":"t","state":"Opaque","key":""}],"edges":[],"roots":[]}})",
       "node key path is empty at"},
      {R"({"Snapshot":{"epoch":1,"nodes":[],"edges":[[1]],"roots":[]}})",
       "invalid length 1, expected struct EdgeSnapshot with 2 elements at"},
      {R"({"Delta":{"base_epoch":1,"epoch":2,"ops":[{"CellSet":{"node":1,"payload":{"Payload":[]}}}]}})",
       "unknown variant `Payload`, expected `Inline` or `SharedBlob` at"},
      {R"({"Delta":{"base_epoch":1,"epoch":2,"ops":["Invalidate"]}})",
       "invalid type: unit variant, expected struct variant at"},
      {R"({"Delta":{"base_epoch":1,"epoch":2,"ops":[{"Touch":{}}]}})",
       "unknown variant `Touch`, expected one of `CellSet`, `SlotValue`, `Invalidate`, `NodeAdd`, `NodeRemove`, "
       "`EdgeAdd`, `EdgeRemove` at"},
      {R"({"Delta":{"base_epoch":1,"epoch":2,"ops":[{"NodeRemove":"x"}]}})",
       "invalid type: string \"x\", expected struct variant Wire::NodeRemove at"},
      {R"({"Delta":{"base_epoch":1,"epoch":2,"ops":[{"Invalidate":[]}]}})",
       "invalid length 0, expected struct variant Wire::Invalidate with 1 element at"},
      {R"({"Delta":{"base_epoch":1,"epoch":2,"ops":[{"CellSet":{"node":1,"payload":{"Inline":[256]}}}]}})",
       "invalid value: integer `256`, expected u8 at"},
      {R"({"CrdtSync":{"ops":[[1,null,{"wall_time":1,"logical":0,"peer":1}]]}})",
       "invalid length 3, expected struct CrdtOp with 4 elements at"},
      {R"({"CrdtSync":{"ops":[{"node":1,"stamp":[1,2],"state":{"Inline":[]}}]}})",
       "invalid length 2, expected struct WireStamp with 3 elements at"},
      {R"({"CrdtSync":{"ops":[{"node":1,"state":{"SharedBlob":[1,2,3,4]}}]}})",
       "invalid length 4, expected struct ShmBlobRef with 6 elements at"},
      {R"({"CrdtSync":{"ops":[{"node":1,"stamp":[1,2,3],"state":{"SharedBlob":[1,2,3,4,5,"SHM"]}}]}})",
       "unknown blob backend `SHM` (expected \"shm\" | \"arrow\" | \"in_process\") at"},
      {R"({"CrdtSync":{"ops":[{"node":1,"stamp":[1,2,3],"state":{"SharedBlob":[1,2,3,4,5,7]}}]}})",
       "invalid type: integer `7`, expected a blob backend string (\"shm\" | \"arrow\" | \"in_process\") at"},
      {R"({"DeltaSinceRequest":{"their_frontier":[[1]]}})", "invalid length 1, expected a tuple of size 2 at"},
      {"{\"Snapshot\":{\"epoch\":1,\"nodes\":[{\"node\":1,\"type_tag\":\"\xFF\",\"state\":\"Opaque\"}],\"edges\":[],"
       "\"roots\":[]}}",
       "invalid unicode code point at"},
  };
  for (const auto& c : cases) {
    auto r = wire_deserialize_sync_message(c.input);
    ASSERT_FALSE(r) << c.input;
    EXPECT_NE(r.error().message().find(c.error), std::string::npos) << c.input << "\n gave: " << r.error().message();
  }

  std::string deep = R"({"OutboxAck":{"through_epoch":1,"x":)" + std::string(126, '[') + std::string(126, ']') + "}}";
  auto r = wire_deserialize_sync_message(deep);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message().find("recursion limit exceeded"), std::string::npos);
}

TEST(SyncWire, StampsOrderByWallTimeLogicalPeer) {
  std::vector<WireStamp> stamps{{5, 1, 2}, {5, 1, 0}, {5, 0, 9}};
  std::sort(stamps.begin(), stamps.end());
  EXPECT_EQ(stamps, (std::vector<WireStamp>{{5, 0, 9}, {5, 1, 0}, {5, 1, 2}}));
}

TEST(NodeKey, ValidatesPaths) {
  std::string segments32, segments33, segments40;
  for (int i = 0; i < 33; ++i) {
    if (i < 32) segments32 += (i ? "/a" : "a");
    segments33 += (i ? "/a" : "a");
  }
  for (int i = 0; i < 40; ++i) segments40 += (i == 0 ? "a" : (i == 34 ? "/" : "/a"));
  std::string wide;
  for (int i = 0; i < 400; ++i) wide += "\xE2\x82\xAC";
  const std::pair<std::string, std::string_view> cases[] = {
      {"a", ""},
      {"tavrin/pane-layout/status/v1", ""},
      {". ./..//x", "node key path has an empty segment"},
      {"", "node key path is empty"},
      {"/", "node key path has an empty segment"},
      {"/a", "node key path has an empty segment"},
      {"a/", "node key path has an empty segment"},
      {"a//b", "node key path has an empty segment"},
      {std::string(1024, 'x'), ""},
      {std::string(1024, '/') + "x", "node key path is 1025 bytes, exceeds 1024"},
      {segments32, ""},
      {segments33, "node key has 33 segments, exceeds 32"},
      {segments40, "node key path has an empty segment"},
      {wide, "node key path is 1200 bytes, exceeds 1024"},
  };
  for (const auto& [path, error] : cases) {
    auto parsed = node_key_parse(path);
    if (error.empty()) {
      ASSERT_TRUE(parsed) << path;
      EXPECT_EQ(parsed->path(), path);
    } else {
      ASSERT_FALSE(parsed) << path;
      EXPECT_EQ(node_key_error_display(parsed.error()), error);
    }
  }
}

}  // namespace
}  // namespace quenlet
