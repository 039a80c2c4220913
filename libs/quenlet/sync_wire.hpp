#pragma once
// The sync wire: compact JSON messages that carry a reactive graph's state
// from the process that owns it to the processes that mirror it.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "quenlet/graph_ops.hpp"

namespace quenlet {

struct EdgeSnapshot {
  uint64_t dependent = 0;
  uint64_t dependency = 0;
  friend bool operator==(const EdgeSnapshot&, const EdgeSnapshot&) = default;
};
constexpr auto json_record(std::type_identity<EdgeSnapshot>) {
  return json::record<EdgeSnapshot>("struct EdgeSnapshot", json::required("dependent", &EdgeSnapshot::dependent),
                                    json::required("dependency", &EdgeSnapshot::dependency));
}

// An id and its stamp; on the wire a two-element array. A frontier keeps
// the sender's order.
using FrontierEntry = std::pair<uint64_t, WireStamp>;
using Frontier = std::vector<FrontierEntry>;

struct Snapshot {
  uint64_t epoch = 0;
  std::vector<NodeSnapshot> nodes;
  std::vector<EdgeSnapshot> edges;
  std::vector<uint64_t> roots;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};
struct Delta {
  uint64_t base_epoch = 0;
  uint64_t epoch = 0;
  std::vector<Wire> ops;
  friend bool operator==(const Delta&, const Delta&) = default;
};
struct CrdtSync {
  Frontier frontier;  // left out of the JSON when empty
  std::vector<CrdtOp> ops;
  friend bool operator==(const CrdtSync&, const CrdtSync&) = default;
};
struct ResyncRequest {
  uint64_t from_epoch = 0;
  friend bool operator==(const ResyncRequest&, const ResyncRequest&) = default;
};
struct OutboxAck {
  uint64_t through_epoch = 0;
  friend bool operator==(const OutboxAck&, const OutboxAck&) = default;
};
struct DeltaSinceRequest {
  Frontier their_frontier;  // always written
  friend bool operator==(const DeltaSinceRequest&, const DeltaSinceRequest&) = default;
};

constexpr auto json_record(std::type_identity<Snapshot>) {
  return json::record<Snapshot>("struct Snapshot", json::required("epoch", &Snapshot::epoch),
                                json::required("nodes", &Snapshot::nodes), json::required("edges", &Snapshot::edges),
                                json::required("roots", &Snapshot::roots));
}
constexpr auto json_record(std::type_identity<Delta>) {
  return json::record<Delta>("struct Delta", json::required("base_epoch", &Delta::base_epoch),
                             json::required("epoch", &Delta::epoch), json::required("ops", &Delta::ops));
}
constexpr auto json_record(std::type_identity<CrdtSync>) {
  return json::record<CrdtSync>("struct CrdtSync", json::defaulted("frontier", &CrdtSync::frontier),
                                json::required("ops", &CrdtSync::ops));
}
constexpr auto json_record(std::type_identity<ResyncRequest>) {
  return json::record<ResyncRequest>("struct ResyncRequest",
                                     json::required("from_epoch", &ResyncRequest::from_epoch));
}
constexpr auto json_record(std::type_identity<OutboxAck>) {
  return json::record<OutboxAck>("struct OutboxAck", json::required("through_epoch", &OutboxAck::through_epoch));
}
constexpr auto json_record(std::type_identity<DeltaSinceRequest>) {
  return json::record<DeltaSinceRequest>("struct DeltaSinceRequest",
                                         json::required("their_frontier", &DeltaSinceRequest::their_frontier));
}

struct IpcMessage {
  std::variant<Snapshot, Delta, CrdtSync, ResyncRequest, OutboxAck, DeltaSinceRequest> value;
  friend bool operator==(const IpcMessage&, const IpcMessage&) = default;
};
constexpr auto json_choice(std::type_identity<IpcMessage>) {
  return json::choice(&IpcMessage::value, "newtype variant",
                      {"Snapshot", "Delta", "CrdtSync", "ResyncRequest", "OutboxAck", "DeltaSinceRequest"});
}

// Appends the message's compact JSON to `out`. Cannot fail.
void wire_serialize_sync_message(const IpcMessage& message, std::string& out);

// Reads exactly one message; the error text ends in " at line L column C".
tavrin::Result<IpcMessage> wire_deserialize_sync_message(std::string_view json);

}  // namespace quenlet
