#include "tavrin-supervisor/state_fact.hpp"

#include <fmt/format.h>

#include <unordered_set>

#include "tavrin-base/utf8.hpp"

namespace tavrin::supervisor {

namespace {

constexpr std::string_view kTypeNamePrefix = "struct variant StateFact::";

Result<std::string> checked_utf8(std::string text, const StateFact& fact) {
  if (!is_valid_utf8(text))
    return fail(fmt::format("state fact `{}` holds text that is not valid UTF-8", statefact_fact_type(fact)));
  return text;
}

}  // namespace

Result<StateFact> read_state_fact(std::string_view text) { return json::from_json<StateFact>(text); }

Result<StateEvent> read_state_event(std::string_view text) { return json::from_json<StateEvent>(text); }

std::optional<size_t> resolve_state_fact_tag(std::string_view tag) {
  static constexpr auto decl = json_tagged_choice(std::type_identity<StateFact>{});
  for (size_t i = 0; i < decl.accepted.size(); ++i)
    if (decl.accepted[i] == tag) return decl.accepted_alternative[i];
  return std::nullopt;
}

Result<std::string> serialize_statefact(const StateFact& fact) { return checked_utf8(json::to_json(fact), fact); }

Result<std::string> serialize_state_event(const StateEvent& event) {
  return checked_utf8(json::to_json(event), event.fact);
}

std::string_view statefact_document_hash(const StateFact& fact) {
  return std::visit([](const auto& kind) -> std::string_view { return kind.document_hash; }, fact.kind);
}

std::string_view statefact_fact_type(const StateFact& fact) {
  return detail::StateFactKindTable::tags[fact.kind.index()];
}

StateDomain statefact_domain(const StateFact& fact) { return detail::StateFactKindTable::domains[fact.kind.index()]; }

std::string_view statefact_type_name(const StateFact& fact) {
  return detail::StateFactKindTable::descriptions[fact.kind.index()].substr(kTypeNamePrefix.size());
}

StateFactKindTexts state_fact_kind_texts(size_t kind) {
  std::string_view description = detail::StateFactKindTable::descriptions[kind];
  size_t fields = detail::StateFactKindTable::field_counts[kind];
  return StateFactKindTexts{detail::StateFactKindTable::tags[kind], description.substr(kTypeNamePrefix.size()),
                            fmt::format("{} with {} element{}", description, fields, fields == 1 ? "" : "s"),
                            detail::StateFactKindTable::domains[kind]};
}

std::vector<const StateEvent*> dedupe_state_events_by_id(const std::vector<StateEvent>& events) {
  std::unordered_set<std::string_view> seen;
  std::vector<const StateEvent*> kept;
  kept.reserve(events.size());
  for (const StateEvent& event : events)
    if (seen.insert(event.event_id).second) kept.push_back(&event);
  return kept;
}

size_t count_document_state_events(const std::vector<StateEvent>& events, std::string_view document_hash) {
  size_t count = 0;
  for (const StateEvent* event : dedupe_state_events_by_id(events))
    if (statefact_document_hash(event->fact) == document_hash) ++count;
  return count;
}

}  // namespace tavrin::supervisor
