#include "tavrin-element-backlog-io/tracked_ops.hpp"

#include <algorithm>
#include <chrono>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-base/file_io.hpp"
#include "tavrin-document-io/document_file.hpp"
#include "tavrin-document-services/document_services.hpp"
#include "tavrin-document/status_projection.hpp"
#include "tavrin-element-backlog-io/backlog_effects.hpp"
#include "tavrin-element-backlog-io/done_archive.hpp"
#include "tavrin-element-backlog/explicit_ids.hpp"
#include "tavrin-element-backlog/gate_verify.hpp"
#include "tavrin-element-backlog/text_scan.hpp"
#include "tavrin-element-done/done_entry.hpp"
#include "tavrin-element-review/review.hpp"
#include "tavrin-element/splice.hpp"
#include "tavrin-ops-log-io/ops_log.hpp"

namespace tavrin::backlog {
namespace {

constexpr std::string_view kListLabel = "backlog_find_tracked_list_component";

std::string component_label(bool icebox) { return icebox ? "icebox" : "backlog"; }

std::string splice_body(std::string_view text, const element::Component& component, std::string_view body) {
  return element::replace_byte_range(component.open_end, component.close_start, text, body);
}

struct ListContext {
  std::string text;
  element::Component component;
  std::string body() const { return std::string(component.content(text)); }
};

Result<ListContext> read_list(const path& document, bool icebox, std::string_view label = kListLabel) {
  std::string text = TAVRIN_TRY(backlog_effects_read(document, label));
  element::Component component = TAVRIN_TRY(find_tracked_list_component(text, icebox));
  return ListContext{std::move(text), std::move(component)};
}

Status write_canonical(const path& document, const ListContext& list, std::string_view new_body) {
  const std::string canonical = canonicalize_tracked_list_component(new_body, canonical_document_key(document));
  return backlog_effects_write(document, list.text, splice_body(list.text, list.component, canonical));
}

void log_symptom_dedupe(const path& document, std::string_view surface, const PendingAddOutcome& outcome) {
  if (!outcome.merged_symptom_key) return;
  const auto& key = *outcome.merged_symptom_key;
  ops_log::append_ops_log_line(document, "symptom_dedupe_attached file=" + document.string() +
                                             " surface=" + std::string(surface) +
                                             " id=" + normalize_item_id(outcome.id) + " invariant=" + key.invariant +
                                             " document=" + key.document + " component=" + key.component +
                                             " content_hash=" + key.content_hash);
}

// The item text of a line for exact removal: the line trimmed, without a
// "- " bullet or "N." number, leading white space removed again.
std::string_view line_item_text(std::string_view line) {
  std::string_view t = trim_ws(line);
  if (t.substr(0, 2) == "- ") return trim_start_ws(t.substr(2));
  std::size_t digits = 0;
  while (digits < t.size() && is_ascii_digit(t[digits])) ++digits;
  if (digits > 0 && digits < t.size() && t[digits] == '.' && white_space_length_at(t, digits + 1))
    return trim_start_ws(t.substr(digits + 1));
  return t;
}

QueueDirectiveReactivator& queue_reactivator() {
  static QueueDirectiveReactivator reactivator;
  return reactivator;
}

}  // namespace

void install_queue_directive_reactivator(QueueDirectiveReactivator reactivator) {
  queue_reactivator() = std::move(reactivator);
}

Status add_tracked_item(const path& document, std::string_view text, bool gated, const CommandOutput&) {
  const ListContext list = TAVRIN_TRY(read_list(document, false));
  TAVRIN_TRY(refuse_active_explicit_id(list.text, text));
  const auto outcome = TAVRIN_TRY(pending_add(list.body(), text, canonical_document_key(document),
                                              gated ? ItemState::Gated : ItemState::Open, AddPlacement::top()));
  TAVRIN_TRY(write_canonical(document, list, outcome.body));
  log_symptom_dedupe(document, "backlog", outcome);
  return {};
}

Result<std::string> add_tracked_item_at(const path& document, std::string_view text, const AddPlacement& placement,
                                        bool icebox) {
  const ListContext list = TAVRIN_TRY(read_list(document, icebox));
  TAVRIN_TRY(refuse_active_explicit_id(list.text, text));
  const auto outcome =
      TAVRIN_TRY(pending_add(list.body(), text, canonical_document_key(document), ItemState::Open, placement));
  TAVRIN_TRY(write_canonical(document, list, outcome.body));
  log_symptom_dedupe(document, component_label(icebox), outcome);
  return outcome.id;
}

Result<std::vector<std::string>> add_tracked_items(const path& document, const std::vector<std::string>& texts,
                                                   bool gated, bool icebox) {
  std::vector<std::string> ids;
  if (texts.empty()) return ids;
  const ListContext list = TAVRIN_TRY(read_list(document, icebox));
  for (const auto& text : texts) TAVRIN_TRY(refuse_active_explicit_id(list.text, text));
  const auto many = TAVRIN_TRY(pending_add_many(list.body(), texts, canonical_document_key(document),
                                                gated ? ItemState::Gated : ItemState::Open));
  TAVRIN_TRY(write_canonical(document, list, many.body));
  for (const auto& outcome : many.outcomes) {
    if (outcome.added)
      ids.push_back(outcome.id);
    else
      log_symptom_dedupe(document, component_label(icebox), outcome);
  }
  return ids;
}

Status edit_tracked_item(const path& document, bool icebox, std::string_view id, std::string_view text) {
  const ListContext list = TAVRIN_TRY(read_list(document, icebox));
  const std::string body = TAVRIN_TRY(pending_edit(list.body(), id, text));
  return write_canonical(document, list, body);
}

Status mark_tracked_item_done(const path& document, std::string_view id, const CommandOutput& output) {
  Status first = [&]() -> Status {
    const std::string text = TAVRIN_TRY(backlog_effects_read(document, "backlog_find_open_id_component"));
    const element::Component component = TAVRIN_TRY(find_item_in_backlog_or_icebox(text, id));
    const ListContext list{text, component};
    const std::string body = TAVRIN_TRY(pending_done(list.body(), id));
    return write_canonical(document, list, body);
  }();
  if (first) return first;
  const std::string text = TAVRIN_TRY(backlog_effects_read(document, "backlog_resolved_id"));
  const bool resolved = TAVRIN_TRY(resolve_done_targets(document, text, id));
  if (!resolved) return first;
  *output.err << "[pending] done: id [#" << normalize_item_id(id)
              << "] is already resolved; leaving backlog unchanged\n";
  return {};
}

Status remove_tracked_lines(const path& document, bool icebox, std::string_view target, bool contains,
                            const CommandOutput& output) {
  const ListContext list = TAVRIN_TRY(read_list(document, icebox));
  const std::string body = list.body();
  std::vector<std::string_view> kept;
  bool matched = false;
  for (std::string_view line : split_lines(body)) {
    const bool match = contains ? line.find(target) != std::string_view::npos : line_item_text(line) == target;
    if (match)
      matched = true;
    else
      kept.push_back(line);
  }
  std::string new_body;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    new_body += kept[i];
    if (i + 1 < kept.size() || (!body.empty() && body.back() == '\n')) new_body += '\n';
  }
  if (!matched) *output.err << "[" << component_label(icebox) << "] no matching item found\n";
  return backlog_effects_write(document, list.text, splice_body(list.text, list.component, new_body));
}

Status clear_tracked_items(const path& document, bool icebox) {
  const ListContext list = TAVRIN_TRY(read_list(document, icebox));
  std::vector<TrackedEntry> kept;
  for (auto& entry : parse_tracked_items(list.body()))
    if (!entry.is_item()) kept.push_back(std::move(entry));
  return backlog_effects_write(document, list.text,
                               splice_body(list.text, list.component, render_tracked_items(kept)));
}

Status list_tracked_items(const path& document, bool icebox, const CommandOutput& output) {
  const ListContext list = TAVRIN_TRY(read_list(document, icebox));
  bool any = false;
  const std::string body = list.body();
  for (std::string_view line : split_lines(body)) {
    const std::string_view trimmed = trim_ws(line);
    if (trimmed.empty()) continue;
    *output.out << trimmed << '\n';
    any = true;
  }
  if (!any) *output.out << "(no " << component_label(icebox) << " items)\n";
  return {};
}

Status reap_tracked_items(const path& document, bool icebox, const CommandOutput& output) {
  const ListContext list = TAVRIN_TRY(read_list(document, icebox));
  const std::string key = canonical_document_key(document);
  const std::string name = component_label(icebox);
  const auto canonical = canonicalize_tracked_items(list.body(), key, {});
  const auto reap = TAVRIN_TRY(pending_reap_completed(canonical.text));
  if (reap.reaped.empty() && !canonical.changed) {
    *output.err << "[" << name << "] no [x] items to reap\n";
    return {};
  }
  std::string text =
      splice_body(list.text, list.component, canonicalize_tracked_list_component(reap.text, key));
  if (!reap.reaped.empty()) {
    auto archived = archive_done_items(document, text, reap.reaped, today_date_string());
    if (!archived) return fail(std::move(archived).error().context("failed to archive reaped item(s) to agent:done"));
    if (*archived) text = std::move(**archived);
  }
  if (!icebox) {
    auto refreshed = TAVRIN_TRY(document::status_projection(text, document::default_document_services(),
                                                             document::default_tracked_list_services()));
    if (refreshed) text = std::move(*refreshed);
  }
  TAVRIN_TRY(backlog_effects_write(document, list.text, text));
  if (canonical.changed) *output.err << "[" << name << "] backfilled missing hash ids / checkboxes before reap\n";
  if (!reap.reaped.empty()) {
    std::string ids;
    for (const auto& item : reap.reaped) ids += (ids.empty() ? "" : ", ") + item.id;
    *output.err << "[" << name << "] reaped " << reap.reaped.size() << " item(s): " << ids << "\n";
  } else {
    *output.err << "[" << name << "] no [x] items to reap\n";
  }
  return {};
}

Status resolve_typed_gate_items(const path& document, std::string_view gate_type, const CommandOutput& output) {
  const ListContext list = TAVRIN_TRY(read_list(document, false));
  const auto resolved = resolve_typed_gate(list.body(), gate_type);
  if (resolved.ids.empty()) {
    *output.err << "[pending] no [/" << gate_type << "] items to resolve in " << document.string() << "\n";
    return {};
  }
  TAVRIN_TRY(write_canonical(document, list, resolved.body));
  std::string ids;
  for (const auto& id : resolved.ids) ids += (ids.empty() ? "" : ", ") + id;
  *output.err << "[pending] resolved " << resolved.ids.size() << " [/" << gate_type << "] item(s): " << ids << "\n";
  for (const auto& id : resolved.ids) *output.out << id << "\n";
  return {};
}

Status set_gate_type(const path& document, std::string_view id, std::string_view gate_type,
                     const CommandOutput& output) {
  const ListContext list = TAVRIN_TRY(read_list(document, false));
  const std::string normalized = normalize_item_id(id);
  TAVRIN_TRY(refuse_empty_item_id(normalized));
  const std::string type = ascii_lower(trim_ws(gate_type));
  bool valid = !type.empty();
  for (char c : type)
    if (!is_ascii_alnum(c) && c != '-' && c != '_') valid = false;
  if (!valid) return fail("invalid gate type: must be alphanumeric/dash/underscore");
  auto entries = parse_tracked_items(list.body());
  const auto index = find_tracked_item_index(entries, normalized);
  if (!index) return fail("pending set-gate-type: no item with id [#" + normalized + "]");
  const ItemState state = entries[*index].item.state;
  if (state != ItemState::Gated)
    return fail("pending set-gate-type: item [#" + normalized +
                "] must be gated ([/]) to set a typed gate, current state: [" +
                (state == ItemState::Open ? " " : "x") + "]");
  for (auto& entry : entries)
    if (entry.is_item() && entry.item.id == normalized) entry.item.gate_type = type;
  TAVRIN_TRY(write_canonical(document, list, render_tracked_items(entries)));
  *output.err << "[pending] set gate type [/" << gate_type << "] on [#" << id << "]\n";
  return {};
}

Status reorder_tracked_items(const path& document, bool icebox, const std::vector<std::string>& ids) {
  const ListContext list = TAVRIN_TRY(read_list(document, icebox));
  auto entries = parse_tracked_items(list.body());
  std::vector<TrackedItem> remaining = tracked_items_only(entries);
  std::vector<std::string> wanted;
  for (const auto& id : ids) {
    std::string normalized = normalize_item_id(id);
    bool found = false;
    for (const auto& item : remaining)
      if (item.id == normalized) found = true;
    if (!found) return fail("pending reorder: no item with id [#" + normalized + "]");
    wanted.push_back(std::move(normalized));
  }
  std::vector<TrackedItem> order;
  for (const auto& id : wanted) {
    for (auto it = remaining.begin(); it != remaining.end(); ++it) {
      if (it->id == id) {
        order.push_back(std::move(*it));
        remaining.erase(it);
        break;
      }
    }
  }
  for (auto& item : remaining) order.push_back(std::move(item));
  std::size_t next = 0;
  for (auto& entry : entries)
    if (entry.is_item()) entry.item = std::move(order[next++]);
  return write_canonical(document, list, render_tracked_items(entries));
}

Status backfill_tracked_list(const path& document, bool icebox, const CommandOutput& output) {
  const ListContext list = TAVRIN_TRY(read_list(document, icebox));
  const std::string name = component_label(icebox);
  const auto outcome = canonicalize_tracked_items(list.body(), canonical_document_key(document), {});
  for (const auto& piece : outcome.dropped) {
    std::string shown;
    for (char c : trim_ws(piece)) {
      if (c == '\n')
        shown += "\\n";
      else
        shown += c;
    }
    ops_log::append_ops_log_line(document, "backlog_non_item_text_dropped component=" + name +
                                               " bytes=" + std::to_string(piece.size()) + " text=" + shown);
    *output.err << "[" << name << "] removed non-item text (" << piece.size()
                << " bytes) \xE2\x80\x94 see ops.log `backlog_non_item_text_dropped`\n";
  }
  if (!outcome.changed) {
    *output.err << "[" << name << "] already canonical \xE2\x80\x94 no changes\n";
    return {};
  }
  return backlog_effects_write(document, list.text, splice_body(list.text, list.component, outcome.text));
}

Status set_gate_verify(const path& document, std::string_view id, std::string_view spec,
                       const CommandOutput& output) {
  const std::string text = TAVRIN_TRY(backlog_effects_read(document, "backlog_find_open_id_component"));
  const element::Component component = TAVRIN_TRY(find_item_in_backlog_or_icebox(text, id));
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
  const ListContext list{text, component};
  const std::string body =
      TAVRIN_TRY(pending_set_verify(list.body(), id, spec, static_cast<std::uint64_t>(seconds)));
  TAVRIN_TRY(write_canonical(document, list, body));
  *output.err << "[pending] set verify predicate on [#" << id << "] (set_at=" << seconds << ")\n";
  return {};
}

Status backlog_reopen(const path& document, std::string_view id, bool into_icebox, bool reactivate_queue,
                      const CommandOutput& output) {
  const std::string before = TAVRIN_TRY(backlog_effects_read(document, "backlog_reopen"));
  const std::string normalized = normalize_item_id(id);
  if (normalized.empty()) return fail("reopened backlog id must not be empty");
  if (find_item_in_backlog_or_icebox(before, normalized))
    return fail("cannot reopen #" + normalized + ": an open tracked-work item already uses that id");
  auto components = element::parse_components(before);
  if (!components) return fail(components.error().to_error().context("failed to parse components"));
  const element::Component* done_component = element::find_component(*components, "done");
  if (!done_component) return fail("document has no agent:done component");
  std::string text = before;
  done::TakenDoneEntry taken;
  if (const auto value = done_archive_attribute(*done_component)) {
    const path archive = TAVRIN_TRY(resolve_done_archive_path(document, *value));
    const auto archive_lock = TAVRIN_TRY(lock_done_archive(document, archive));
    std::string archive_text;
    if (auto deferred = deferred_archive_text(archive)) {
      archive_text = *deferred;
    } else {
      auto read = document::read_document_file(archive);
      if (!read) return fail(std::move(read).error().context("failed to read done archive " + archive.string()));
      archive_text = *read;
    }
    taken = TAVRIN_TRY(done::take_done_archive_entry(archive_text, normalized));
    if (!defer_archive_write(archive, taken.remaining))
      return fail("backlog reopen lost its external archive transaction");
  } else {
    taken = TAVRIN_TRY(done::take_done_archive_entry(done_component->content(before), normalized));
    text = splice_body(before, *done_component, taken.remaining);
  }
  const element::Component target = TAVRIN_TRY(find_tracked_list_component(text, into_icebox));
  TrackedItem item;
  item.id = taken.id;
  item.text = taken.text;
  const std::string inserted =
      insert_item_at_top_of_list(target.content(text), TrackedEntry::make_item(std::move(item), true));
  const std::string canonical = canonicalize_tracked_items(inserted, canonical_document_key(document), {}).text;
  text = splice_body(text, target, canonical);
  if (reactivate_queue && queue_reactivator()) {
    auto reactivated = TAVRIN_TRY(queue_reactivator()(text, normalized));
    if (reactivated) text = std::move(*reactivated);
  }
  TAVRIN_TRY(backlog_effects_write(document, before, text));
  *output.err << "[pending] reopened #" << normalized << " into " << component_label(into_icebox)
              << (reactivate_queue ? " and reactivated its queue directive" : "") << "\n";
  return {};
}

Status gate_item_into_review(const path& document, std::string_view id) {
  const ListContext list = TAVRIN_TRY(read_list(document, false));
  const std::string key = canonical_document_key(document);
  auto removed = remove_tracked_item(list.body(), id);
  if (!removed) {
    const auto review = TAVRIN_TRY(review::find_review_component(list.text));
    const std::string normalized = normalize_item_id(id);
    if (review) {
      for (const auto& item : tracked_items_with_text(review->content(list.text)).items)
        if (item.id == normalized && item.state != ItemState::Done) return {};
    }
    const ListContext again = TAVRIN_TRY(read_list(document, false));
    const std::string body = TAVRIN_TRY(pending_gate(again.body(), id));
    if (body == again.body()) return {};
    return write_canonical(document, again, body);
  }
  if (removed->item.state == ItemState::Done)
    return fail("cannot gate Done item: add a new pending item for the follow-up gate");
  std::string text =
      splice_body(list.text, list.component, canonicalize_tracked_list_component(removed->body, key));
  text = TAVRIN_TRY(review::insert_review_component(text)).text;
  TrackedItem item = removed->item;
  item.state = ItemState::Gated;
  item.gate_type.reset();
  auto review = TAVRIN_TRY(review::find_review_component(text));
  if (!review) return fail("document has no review component after insertion");
  const std::string body = insert_item_at_top_of_list(review->content(text), TrackedEntry::make_item(item, true));
  text = splice_body(text, *review, canonicalize_tracked_list_component(body, key));
  return backlog_effects_write(document, list.text, text);
}

}  // namespace tavrin::backlog
