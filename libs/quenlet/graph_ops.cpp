#include "quenlet/graph_ops.hpp"

namespace quenlet {

namespace {
constexpr std::string_view kBackendNames[] = {"shm", "arrow", "in_process"};
}

tavrin::Status json_read(json::Reader& reader, BlobBackend& backend) {
  auto token = TAVRIN_TRY(reader.peek());
  if (token == json::Token::kNull) {
    backend = BlobBackend::kShm;
    return reader.read_null();
  }
  if (token != json::Token::kString) {
    return tavrin::fail(reader.error("invalid type: " + reader.describe_next() +
                                     ", expected a blob backend string (\"shm\" | \"arrow\" | \"in_process\")"));
  }
  std::string_view name = TAVRIN_TRY(reader.read_string());
  for (size_t i = 0; i < std::size(kBackendNames); ++i) {
    if (name == kBackendNames[i]) {
      backend = static_cast<BlobBackend>(i);
      return {};
    }
  }
  return tavrin::fail(
      reader.error("unknown blob backend `" + std::string(name) + "` (expected \"shm\" | \"arrow\" | \"in_process\")"));
}

void json_write(json::Writer& writer, const BlobBackend& backend) {
  writer.string(kBackendNames[static_cast<size_t>(backend)]);
}

tavrin::Result<NodeSnapshot> wire_deserialize_node_snapshot(std::string_view text) {
  return json::from_json<NodeSnapshot>(text);
}
tavrin::Result<Wire> wire_deserialize_wire_op(std::string_view text) { return json::from_json<Wire>(text); }
tavrin::Result<CrdtOp> wire_deserialize_crdt_op(std::string_view text) { return json::from_json<CrdtOp>(text); }
tavrin::Result<WireStamp> wire_deserialize_stamp(std::string_view text) { return json::from_json<WireStamp>(text); }
tavrin::Result<ShmBlobRef> wire_deserialize_shm_blob_ref(std::string_view text) {
  return json::from_json<ShmBlobRef>(text);
}
void wire_serialize_payload(const WirePayload& payload, std::string& out) { json::to_json(payload, out); }

}  // namespace quenlet
