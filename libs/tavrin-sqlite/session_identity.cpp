#include "tavrin-sqlite/session_identity.hpp"

#include <fmt/format.h>

#include <system_error>
#include <vector>

#include "tavrin-sqlite/state_db.hpp"
#include "tavrin-sqlite/state_events.hpp"

namespace tavrin::sqlite {

namespace {

constexpr std::string_view kIdentityFact = supervisor::DocumentSessionIdentityObserved::kTag;

struct IdentityObservation {
  std::string canonical_path;
  std::string session_id;
  std::uint64_t sequence = 0;
};

// The identity observation a stored event carries; none for another fact.
Result<std::optional<IdentityObservation>> read_identity(const StateEventRow& row) {
  supervisor::StateEvent event = TAVRIN_TRY(supervisor::read_state_event(row.payload_json));
  const auto* fact = std::get_if<supervisor::DocumentSessionIdentityObserved>(&event.fact.kind);
  if (!fact) return std::optional<IdentityObservation>();
  IdentityObservation observation;
  observation.canonical_path = fact->canonical_path;
  observation.session_id = fact->session_id;
  observation.sequence = row.id;
  return std::optional<IdentityObservation>(std::move(observation));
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
