#include "quenlet/sync_wire.hpp"

namespace quenlet {

void wire_serialize_sync_message(const IpcMessage& message, std::string& out) { json::to_json(message, out); }

tavrin::Result<IpcMessage> wire_deserialize_sync_message(std::string_view text) {
  return json::from_json<IpcMessage>(text);
}

}  // namespace quenlet
