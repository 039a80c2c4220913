#include "tavrin-supervisor/state_fact_values.hpp"

namespace tavrin::supervisor {

namespace {

constexpr std::array<std::string_view, 7> kWriteDeferralReasonNames = {
    "editor_owner_without_registered_replica",
    "editor_delivery_worker_stale",
    "editor_projection_pending",
    "merge_unsaved_editor_cut_with_deferred_target",
    "retain_editor_reconnect_lineage_before_disk_projection",
    "pending_user_decision_external_disk_vs_editor",
    "extend_pending_editor_reconnect_target",
};
// Earlier writers named `editor_projection_pending` so; it is read, never written.
constexpr std::string_view kEditorProjectionPendingSecondName = "crdt_delivery_ack_pending";

constexpr std::array<std::string_view, 10> kDeferredWriteSourceNames = {
    "pending_write",
    "pending_add_sync",
    "pending_add_sync_fallback",
    "post_commit_reposition",
    "serialized_atomic_write",
    "serialized_atomic_write_editor_save_pending",
    "serialized_atomic_write_projection_rebase",
    "editor_reconnect",
    "force_disk",
    "repair_force_disk",
};

template <class Choice, size_t N>
Choice choice_from_text(std::string_view text, const std::array<std::string_view, N>& names) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == text) return Choice{static_cast<typename Choice::Known>(i)};
  return Choice{std::string(text)};
}

template <class Choice, size_t N>
std::string_view choice_text(const Choice& choice, const std::array<std::string_view, N>& names) {
  if (const auto* free_text = std::get_if<std::string>(&choice.value)) return *free_text;
  return names[static_cast<size_t>(std::get<typename Choice::Known>(choice.value))];
}

template <class Choice>
Status read_choice_text(json::Reader& r, Choice& out) {
  auto token = r.peek();
  if (!token) return fail(token.error());
  if (*token != json::Token::kString) return fail(r.invalid_type("a string"));
  auto text = r.read_string();
  if (!text) return fail(text.error());
  out = Choice::from_text(*text);
  return {};
}

}  // namespace

WriteDeferralReason WriteDeferralReason::from_text(std::string_view text) {
  if (text == kEditorProjectionPendingSecondName) return WriteDeferralReason{Known::kEditorProjectionPending};
  return choice_from_text<WriteDeferralReason>(text, kWriteDeferralReasonNames);
}

std::string_view WriteDeferralReason::text() const { return choice_text(*this, kWriteDeferralReasonNames); }

Status json_read(json::Reader& r, WriteDeferralReason& out) { return read_choice_text(r, out); }
void json_write(json::Writer& w, const WriteDeferralReason& value) { w.string(value.text()); }

DeferredWriteSource DeferredWriteSource::from_text(std::string_view text) {
  return choice_from_text<DeferredWriteSource>(text, kDeferredWriteSourceNames);
}

std::string_view DeferredWriteSource::text() const { return choice_text(*this, kDeferredWriteSourceNames); }

Status json_read(json::Reader& r, DeferredWriteSource& out) { return read_choice_text(r, out); }
void json_write(json::Writer& w, const DeferredWriteSource& value) { w.string(value.text()); }

}  // namespace tavrin::supervisor
