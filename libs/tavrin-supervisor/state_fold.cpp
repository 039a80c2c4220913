#include "tavrin-supervisor/state_fold.hpp"

#include <fmt/format.h>

#include <limits>
#include <variant>

#include "tavrin-supervisor/state_fold_sections.hpp"

namespace tavrin::supervisor {

namespace fold {

uint64_t saturating_increment(uint64_t value) {
  return value == std::numeric_limits<uint64_t>::max() ? value : value + 1;
}

bool owner_generation_matches(const P& p, OwnerRole role, uint64_t generation) {
  auto owner = p.supervisor.owners.find(role);
  return owner == p.supervisor.owners.end() || !owner->second.generation || *owner->second.generation == generation;
}

void record_stale(P& p, StateDomain domain, OwnerRole owner) { p.rejected_stale_events.push_back({domain, owner}); }

bool ascii_case_insensitive_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

void raise_write_phase_below(P& p, WritePhase to, WritePhase ceiling) {
  auto& phase = p.closeout.write_phase;
  if (!phase || *phase < ceiling) phase = to;
}

}  // namespace fold

DocumentStateProjection new_document_state_projection(std::string_view document_hash) {
  DocumentStateProjection projection;
  projection.document_hash = std::string(document_hash);
  return projection;
}

void apply_state_fact(DocumentStateProjection& projection, const StateFact& fact) {
  std::visit([&](const auto& kind) { fold::apply(projection, kind); }, fact.kind);
}

std::optional<DocumentStateProjection> project_document_events(const std::vector<StateEvent>& events,
                                                               std::string_view document_hash) {
  std::optional<DocumentStateProjection> projection;
  for (const StateEvent* event : dedupe_state_events_by_id(events)) {
    if (statefact_document_hash(event->fact) != document_hash) continue;
    if (!projection) projection = new_document_state_projection(document_hash);
    apply_state_fact(*projection, event->fact);
  }
  return projection;
}

void project_event_into_document_map(DocumentProjectionMap& map, const StateEvent& event) {
  if (!map.seen_event_ids.insert(event.event_id).second) return;
  std::string_view hash = statefact_document_hash(event.fact);
  auto found = map.projections.find(hash);
  if (found == map.projections.end())
    found = map.projections.emplace(std::string(hash), new_document_state_projection(hash)).first;
  apply_state_fact(found->second, event.fact);
}

std::string editor_patch_outcome_key(std::string_view patch_id, uint64_t actor_generation, PatchOutcome outcome) {
  return fmt::format("tavrin-editor:{}:{}:{}", patch_id, actor_generation,
                     outcome == PatchOutcome::kApplied ? "applied" : "rejected");
}

}  // namespace tavrin::supervisor
