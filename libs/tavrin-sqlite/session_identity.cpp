#include "tavrin-sqlite/session_identity.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "tavrin-sqlite/state_db.hpp"
#include "tavrin-sqlite/state_events.hpp"

namespace tavrin::sqlite {

namespace {

constexpr std::string_view kIdentityFact = "document_session_identity_observed";

struct IdentityObservation {
  std::string canonical_path;
  std::string session_id;
  std::uint64_t sequence = 0;
};

// Reads the fact of a stored StateEvent (an object, or the positional
// array event_id, causation_id, fact). None when it is another fact.
Result<std::optional<IdentityObservation>> read_identity(const StateEventRow& row) {
  try {
    auto event = nlohmann::json::parse(row.payload_json);
    const nlohmann::json* fact = nullptr;
    if (event.is_object()) {
      if (!event.contains("event_id")) return fail("missing field `event_id`");
      if (!event.at("event_id").is_string()) return fail("invalid type for `event_id`");
      if (!event.contains("fact")) return fail("missing field `fact`");
      fact = &event.at("fact");
    } else if (event.is_array() && event.size() == 3) {
      fact = &event.at(2);
    } else {
      return fail("invalid type: expected a state event");
    }
    if (!fact->is_object() || !fact->contains("type") || !fact->at("type").is_string())
      return fail("invalid state fact");
    if (fact->at("type").get<std::string>() != kIdentityFact) return std::optional<IdentityObservation>();
    IdentityObservation observation;
    for (const char* field : {"document_hash", "canonical_path", "session_id"}) {
      if (!fact->contains(field)) return fail(fmt::format("missing field `{}`", field));
      if (!fact->at(field).is_string()) return fail(fmt::format("invalid type for `{}`", field));
    }
    observation.canonical_path = fact->at("canonical_path").get<std::string>();
    observation.session_id = fact->at("session_id").get<std::string>();
    observation.sequence = row.id;
    return std::optional<IdentityObservation>(std::move(observation));
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

}  // namespace

std::string registry_normalize_path(const std::filesystem::path& project_root, std::string_view path) {
  std::filesystem::path candidate(path);
  if (candidate.is_relative()) candidate = project_root / candidate;
  std::error_code ec;
  auto canonical = std::filesystem::canonical(candidate, ec);
  if (!ec) return canonical.string();
  auto normal = candidate.lexically_normal();
  std::string text = normal.string();
  // A trailing separator left by lexical normalisation is not part of a key.
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

Result<std::optional<FirstDurableOwner>> load_document_session_identity(const std::filesystem::path& project_root,
                                                                        std::string_view session_id,
                                                                        std::string_view document_file) {
  Connection connection = TAVRIN_TRY(open_and_init_state_db(project_root, std::chrono::milliseconds(2000)));
  std::vector<StateEventRow> rows;
  {
    Statement statement = TAVRIN_TRY(connection.prepare(
        "SELECT id, event_id, document_hash, document_version, domain, fact_type, payload_json, timestamp "
        "FROM state_events WHERE fact_type = ?1 ORDER BY id ASC"));
    TAVRIN_TRY(statement.bind_text(1, kIdentityFact));
    while (TAVRIN_TRY(statement.step())) rows.push_back(TAVRIN_TRY(decode_state_event_row(statement)));
  }
  std::optional<IdentityObservation> owner;
  for (const auto& row : rows) {
    auto observation = read_identity(row);
    if (!observation) {
      return fail(std::move(observation)
                      .error()
                      .context(fmt::format("invalid document-session identity event {} at sequence {}", row.event_id,
                                           row.id)));
    }
    if (!*observation || (*observation)->session_id != session_id) continue;
    const auto& seen = **observation;
    if (!owner || seen.sequence < owner->sequence ||
        (seen.sequence == owner->sequence && seen.canonical_path < owner->canonical_path)) {
      owner = seen;
    }
  }
  if (!owner) return std::optional<FirstDurableOwner>();
  FirstDurableOwner answer;
  answer.owner_key = registry_normalize_path(project_root, owner->canonical_path);
  std::string document_key = registry_normalize_path(project_root, document_file);
  answer.verdict = answer.owner_key == document_key ? OwnerVerdict::kSameDocument : OwnerVerdict::kOtherDocument;
  answer.owner_file = owner->canonical_path;
  answer.registered = fmt::format("state-event:{}", owner->sequence);
  return std::optional<FirstDurableOwner>(std::move(answer));
}

}  // namespace tavrin::sqlite
