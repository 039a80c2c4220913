#pragma once
// The records that travel inside sync-wire messages: node records, graph
// operations, node states, payloads, shared-blob references, stamps and CRDT
// register operations. Each is declared once; its reader and writer come
// from that declaration.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "quenlet/node_key.hpp"
#include "tavrin-json/json.hpp"

namespace quenlet {

namespace json = tavrin::json;

// A value's bytes; on the wire an array of integers 0..255.
using Bytes = std::vector<uint8_t>;

enum class BlobBackend : uint8_t { kShm = 0, kArrow = 1, kInProcess = 2 };

// "shm" (also for null), "arrow" or "in_process".
tavrin::Status json_read(json::Reader& reader, BlobBackend& backend);
void json_write(json::Writer& writer, const BlobBackend& backend);

struct ShmBlobRef {
  uint64_t offset = 0;
  uint64_t len = 0;
  uint64_t generation = 0;
  uint64_t epoch = 0;
  uint64_t checksum = 0;
  BlobBackend backend = BlobBackend::kShm;
  friend bool operator==(const ShmBlobRef&, const ShmBlobRef&) = default;
};
constexpr auto json_record(std::type_identity<ShmBlobRef>) {
  return json::record<ShmBlobRef>(
      "struct ShmBlobRef", json::required("offset", &ShmBlobRef::offset), json::required("len", &ShmBlobRef::len),
      json::required("generation", &ShmBlobRef::generation), json::required("epoch", &ShmBlobRef::epoch),
      json::required("checksum", &ShmBlobRef::checksum), json::defaulted("backend", &ShmBlobRef::backend));
}

// The value of a node: its bytes, a shared-blob reference, or opaque (a value
// the wire does not carry).
struct NodeState {
  std::variant<Bytes, ShmBlobRef, json::Unit> value;
  static NodeState payload(Bytes bytes) { return NodeState{std::move(bytes)}; }
  static NodeState opaque() { return NodeState{json::Unit{}}; }
  friend bool operator==(const NodeState&, const NodeState&) = default;
};
constexpr auto json_choice(std::type_identity<NodeState>) {
  return json::choice(&NodeState::value, "newtype variant", {"Payload", "SharedBlob", "Opaque"});
}

// The value of a cell or slot write and of a register operation.
struct WirePayload {
  std::variant<Bytes, ShmBlobRef> value;
  friend bool operator==(const WirePayload&, const WirePayload&) = default;
};
constexpr auto json_choice(std::type_identity<WirePayload>) {
  return json::choice(&WirePayload::value, "newtype variant", {"Inline", "SharedBlob"});
}

// Hybrid logical clock stamp, ordered by wall time, logical, then peer.
struct WireStamp {
  uint64_t wall_time = 0;
  uint64_t logical = 0;
  uint64_t peer = 0;
  friend auto operator<=>(const WireStamp&, const WireStamp&) = default;
};
constexpr auto json_record(std::type_identity<WireStamp>) {
  return json::record<WireStamp>("struct WireStamp", json::required("wall_time", &WireStamp::wall_time),
                                 json::required("logical", &WireStamp::logical),
                                 json::required("peer", &WireStamp::peer));
}

struct NodeSnapshot {
  uint64_t node = 0;
  std::string type_tag;
  NodeState state;
  std::optional<NodeKey> key;
  friend bool operator==(const NodeSnapshot&, const NodeSnapshot&) = default;
};
constexpr auto json_record(std::type_identity<NodeSnapshot>) {
  return json::record<NodeSnapshot>("struct Raw", json::required("node", &NodeSnapshot::node),
                                    json::required("type_tag", &NodeSnapshot::type_tag),
                                    json::required("state", &NodeSnapshot::state),
                                    json::optional("key", &NodeSnapshot::key));
}

// One write to a CRDT register.
struct CrdtOp {
  uint64_t node = 0;
  std::optional<NodeKey> key;
  WireStamp stamp;
  WirePayload state;
  friend bool operator==(const CrdtOp&, const CrdtOp&) = default;
};
constexpr auto json_record(std::type_identity<CrdtOp>) {
  return json::record<CrdtOp>("struct CrdtOp", json::required("node", &CrdtOp::node),
                              json::nullable("key", &CrdtOp::key), json::required("stamp", &CrdtOp::stamp),
                              json::required("state", &CrdtOp::state));
}

// Graph operations of a Delta.
struct CellSet {
  uint64_t node = 0;
  WirePayload payload;
  friend bool operator==(const CellSet&, const CellSet&) = default;
};
struct SlotValue {
  uint64_t node = 0;
  WirePayload payload;
  friend bool operator==(const SlotValue&, const SlotValue&) = default;
};
struct Invalidate {
  uint64_t node = 0;
  friend bool operator==(const Invalidate&, const Invalidate&) = default;
};
struct NodeAdd {
  uint64_t node = 0;
  std::string type_tag;
  NodeState state;
  std::optional<NodeKey> key;
  friend bool operator==(const NodeAdd&, const NodeAdd&) = default;
};
struct NodeRemove {
  uint64_t node = 0;
  friend bool operator==(const NodeRemove&, const NodeRemove&) = default;
};
struct EdgeAdd {
  uint64_t dependent = 0;
  uint64_t dependency = 0;
  friend bool operator==(const EdgeAdd&, const EdgeAdd&) = default;
};
struct EdgeRemove {
  uint64_t dependent = 0;
  uint64_t dependency = 0;
  friend bool operator==(const EdgeRemove&, const EdgeRemove&) = default;
};

constexpr auto json_record(std::type_identity<CellSet>) {
  return json::record<CellSet>("struct variant Wire::CellSet", json::required("node", &CellSet::node),
                               json::required("payload", &CellSet::payload));
}
constexpr auto json_record(std::type_identity<SlotValue>) {
  return json::record<SlotValue>("struct variant Wire::SlotValue", json::required("node", &SlotValue::node),
                                 json::required("payload", &SlotValue::payload));
}
constexpr auto json_record(std::type_identity<Invalidate>) {
  return json::record<Invalidate>("struct variant Wire::Invalidate", json::required("node", &Invalidate::node));
}
constexpr auto json_record(std::type_identity<NodeAdd>) {
  return json::record<NodeAdd>("struct variant Wire::NodeAdd", json::required("node", &NodeAdd::node),
                               json::required("type_tag", &NodeAdd::type_tag),
                               json::required("state", &NodeAdd::state), json::optional("key", &NodeAdd::key));
}
constexpr auto json_record(std::type_identity<NodeRemove>) {
  return json::record<NodeRemove>("struct variant Wire::NodeRemove", json::required("node", &NodeRemove::node));
}
constexpr auto json_record(std::type_identity<EdgeAdd>) {
  return json::record<EdgeAdd>("struct variant Wire::EdgeAdd", json::required("dependent", &EdgeAdd::dependent),
                               json::required("dependency", &EdgeAdd::dependency));
}
constexpr auto json_record(std::type_identity<EdgeRemove>) {
  return json::record<EdgeRemove>("struct variant Wire::EdgeRemove",
                                  json::required("dependent", &EdgeRemove::dependent),
                                  json::required("dependency", &EdgeRemove::dependency));
}

struct Wire {
  std::variant<CellSet, SlotValue, Invalidate, NodeAdd, NodeRemove, EdgeAdd, EdgeRemove> value;
  friend bool operator==(const Wire&, const Wire&) = default;
};
constexpr auto json_choice(std::type_identity<Wire>) {
  return json::choice(&Wire::value, "struct variant",
                      {"CellSet", "SlotValue", "Invalidate", "NodeAdd", "NodeRemove", "EdgeAdd", "EdgeRemove"});
}

// Readers of the records that callers read on their own.
tavrin::Result<NodeSnapshot> wire_deserialize_node_snapshot(std::string_view json);
tavrin::Result<Wire> wire_deserialize_wire_op(std::string_view json);
tavrin::Result<CrdtOp> wire_deserialize_crdt_op(std::string_view json);
tavrin::Result<WireStamp> wire_deserialize_stamp(std::string_view json);
tavrin::Result<ShmBlobRef> wire_deserialize_shm_blob_ref(std::string_view json);
// Appends the JSON of a payload.
void wire_serialize_payload(const WirePayload& payload, std::string& out);

}  // namespace quenlet
