#include "tavrin-supervisor/superseded_state_events.hpp"

#include <fmt/format.h>

#include <map>
#include <set>
#include <utility>

#include "tavrin-supervisor/state_fold.hpp"

namespace tavrin::supervisor {

namespace {

// The two folds a reader may make: of every event, and of every event but
// the authority observations (the database fold leaves those out).
struct Folds {
  std::optional<DocumentStateProjection> all;
  std::optional<DocumentStateProjection> without_authority;
  friend bool operator==(const Folds&, const Folds&) = default;
};

Folds fold_without(const std::vector<StateEvent>& events, const std::set<size_t>& dropped,
                   std::string_view document_hash) {
  std::vector<StateEvent> kept;
  std::vector<StateEvent> kept_without_authority;
  for (size_t i = 0; i < events.size(); ++i) {
    if (dropped.contains(i)) continue;
    kept.push_back(events[i]);
    if (!std::holds_alternative<DocumentAuthorityObserved>(events[i].fact.kind))
      kept_without_authority.push_back(events[i]);
  }
  return Folds{project_document_events(kept, document_hash),
               project_document_events(kept_without_authority, document_hash)};
}

std::string key_text(const std::string& text) { return text; }
std::string key_text(const std::optional<std::string>& text) { return text.value_or(""); }

}  // namespace

std::string state_fact_record_key(const StateFact& fact) {
  return std::visit(
      [](const auto& f) -> std::string {
        using F = std::decay_t<decltype(f)>;
        if constexpr (requires { f.node_key; }) return f.node_key;
        else if constexpr (requires { f.commit_candidate_hash; }) return f.commit_candidate_hash;
        else if constexpr (requires { f.patch_id; }) return key_text(f.patch_id);
        else if constexpr (requires { f.marker; }) return f.marker;
        else if constexpr (requires { f.intent_id; }) return f.intent_id;
        else if constexpr (requires { f.evidence_key; }) return f.evidence_key;
        else if constexpr (requires { f.owner; }) return fmt::format("{}", static_cast<int>(f.owner));
        else if constexpr (std::is_same_v<F, TerminalCloseoutProofRecorded>) return f.cycle_id;
        else return std::string();
      },
      fact.kind);
}

std::vector<size_t> removable_superseded_events(const std::vector<StateEvent>& events,
                                                const std::vector<bool>& eligible, std::string_view document_hash) {
  // Walking back, an event is superseded when its kind and key were seen.
  std::set<std::pair<size_t, std::string>> seen;
  std::map<size_t, std::vector<size_t>> superseded_by_kind;
  for (size_t i = events.size(); i-- > 0;) {
    std::pair<size_t, std::string> record{events[i].fact.kind.index(), state_fact_record_key(events[i].fact)};
    if (!seen.insert(record).second && i < eligible.size() && eligible[i])
      superseded_by_kind[record.first].push_back(i);
  }
  if (superseded_by_kind.empty()) return {};
  const Folds reference = fold_without(events, {}, document_hash);
  std::set<size_t> dropped;
  for (const auto& [kind, positions] : superseded_by_kind) {
    std::set<size_t> trial = dropped;
    trial.insert(positions.begin(), positions.end());
    if (fold_without(events, trial, document_hash) == reference) dropped = std::move(trial);
  }
  return std::vector<size_t>(dropped.begin(), dropped.end());
}

}  // namespace tavrin::supervisor
