#include "tavrin-element-compare/version_compare.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tavrin-document-realtime/write_policy.hpp"
#include "tavrin-document-services/document_services.hpp"
#include "tavrin-document/commit_normalization.hpp"
#include "tavrin-element/component.hpp"
#include "tavrin-element/splice.hpp"
#include "tavrin-markdown-ast/node_events.hpp"
#include "tavrin-turn/scope_classification.hpp"

namespace tavrin::element_compare {

namespace {

// The kind code under which node changes of a component are classified.
constexpr std::uint8_t kComponentNodeChange = 1;

// The text after the frontmatter block; the whole text when the frontmatter
// does not parse.
std::string body_of(std::string_view text) {
  auto body = document::document_body_of(text);
  return body ? std::move(*body) : std::string(text);
}

bool patch_attribute_counts(std::string_view name) { return name != "backlog" && name != "pending"; }

bool patch_modes_differ(const element::Component& a, const element::Component& b) {
  return patch_attribute_counts(a.name) && element::component_patch_mode(a) != element::component_patch_mode(b);
}

class Normalizer {
 public:
  std::string operator()(std::string_view text, const element::Component& c) const {
    return document::normalized_trimmed_document(c.content(text), services_);
  }
  const document::DocumentServices& services() const { return services_; }

 private:
  document::DocumentServices services_ = document::default_document_services();
};

bool touches_scope(const std::vector<markdown_ast::NodeEvent>& events, std::string_view component,
                   const turn::TurnScope& scope) {
  bool any = false;
  for (const auto& event : events) {
    if (event.component != component) continue;
    any = true;
    auto address = address_from_node_key(event.component, event.node_key);
    const auto occurrence = address.occurrence;
    turn::ScopeChange change{std::move(address), std::string(markdown_ast::node_op_name(event.op)),
                             kComponentNodeChange, occurrence, 0};
    const auto scope_class = turn::classify_change_against_turn_scope(change, scope);
    if (scope_class >= turn::kReadScope && scope_class <= turn::kStructuralInScope) return true;
  }
  // A content drift the node events cannot place counts as drift.
  return !any;
}

}  // namespace

bool is_exchange_follow_up_only(std::string_view old_text, std::string_view new_text) {
  if (old_text == new_text) return false;
  const auto old_body = body_of(old_text);
  const auto new_body = body_of(new_text);
  const Normalizer normalized;
  if (document::component_skeleton(old_body, normalized.services()) !=
      document::component_skeleton(new_body, normalized.services()))
    return false;
  auto old_components = element::parse_components(old_body);
  auto new_components = element::parse_components(new_body);
  if (!old_components || !new_components || old_components->size() != new_components->size()) return false;
  bool follow_up = false;
  for (std::size_t i = 0; i < old_components->size(); ++i) {
    const auto& a = (*old_components)[i];
    const auto& b = (*new_components)[i];
    if (a.name != b.name || patch_modes_differ(a, b)) return false;
    const auto before = normalized(old_body, a);
    const auto after = normalized(new_body, b);
    if (before == after) continue;
    if (a.name != "exchange" || !document_realtime::appends_non_heading_text(before, after)) return false;
    follow_up = true;
  }
  return follow_up;
}

bool diff_document_components(std::string_view old_text, std::string_view new_text, const turn::TurnScope* scope) {
  const auto old_body = body_of(old_text);
  const auto new_body = body_of(new_text);
  auto old_components = element::parse_components(old_body);
  if (!old_components) return false;
  auto new_components = element::parse_components(new_body);
  if (!new_components) return false;
  if (old_components->empty() || new_components->empty()) return false;
  if (old_components->size() != new_components->size()) return true;
  const Normalizer normalized;
  std::optional<std::vector<markdown_ast::NodeEvent>> events;
  for (std::size_t i = 0; i < old_components->size(); ++i) {
    const auto& a = (*old_components)[i];
    const auto& b = (*new_components)[i];
    if (a.name != b.name || patch_modes_differ(a, b)) return true;
    if (a.name == "exchange" || normalized(old_body, a) == normalized(new_body, b)) continue;
    if (scope == nullptr) return true;
    if (!events) events = markdown_ast::markdown_event_tree(old_body, new_body);
    if (touches_scope(*events, a.name, *scope)) return true;
  }
  return false;
}

turn::Address address_from_node_key(std::string_view component, std::string_view node_key) {
  std::uint64_t occurrence = 0;
  if (auto first = node_key.find(':'); first != std::string_view::npos) {
    auto piece = node_key.substr(first + 1);
    piece = piece.substr(0, piece.find(':'));
    if (piece.starts_with('+')) piece.remove_prefix(1);
    std::uint64_t value = 0;
    const auto* end = piece.data() + piece.size();
    auto [ptr, ec] = std::from_chars(piece.data(), end, value);
    const bool digits_only = !piece.empty() && piece.front() >= '0' && piece.front() <= '9';
    if (digits_only && ec == std::errc() && ptr == end) occurrence = value;
  }
  return turn::Address{std::string(component), occurrence, std::string(node_key)};
}

}  // namespace tavrin::element_compare
