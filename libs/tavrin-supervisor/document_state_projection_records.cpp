#include "tavrin-supervisor/document_state_projection_records.hpp"

#include <utility>

namespace tavrin::supervisor {

Status json_read(json::Reader& r, RealtimeSteeringView& out) {
  TAVRIN_TRY(json::read_value(r, out.steering));
  out.content_hash = out.steering.observed_content_hash.value_or("");
  return {};
}

void json_write(json::Writer& w, const RealtimeSteeringView& value) {
  if (value.steering.observed_content_hash.value_or("") == value.content_hash) {
    json::write_value(w, value.steering);
    return;
  }
  TurnSteeringProjection steering = value.steering;
  steering.observed_content_hash = value.content_hash;
  json::write_value(w, steering);
}

Result<ProjectionEnvelope> read_projection_envelope(std::string_view reply) {
  return with_context(json::from_json<ProjectionEnvelope>(reply), "decode editor-op state projection");
}

}  // namespace tavrin::supervisor
