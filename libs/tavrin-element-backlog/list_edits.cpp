#include "tavrin-element-backlog/list_edits.hpp"

#include <algorithm>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-element-backlog/explicit_ids.hpp"
#include "tavrin-element-backlog/text_scan.hpp"

namespace tavrin::backlog {
namespace {

bool ends_with_newline(std::string_view text) { return !text.empty() && text.back() == '\n'; }

std::string no_item_with_id(std::string_view operation, std::string_view id) {
  return std::string(operation) + ": no item with id [#" + std::string(id) + "]";
}

// The evidence merge of an add whose symptom key matches an existing item.
PendingAddOutcome merge_evidence(std::vector<TrackedEntry> entries, const std::string& matched_id,
                                 std::string_view item_text, const SymptomKey& key) {
  std::string evidence_text(item_text);
  const std::size_t open = evidence_text.find("[symptom-key ");
  if (open != std::string::npos) {
    const std::size_t close = evidence_text.find(']', open);
    if (close != std::string::npos) evidence_text.erase(open, close + 1 - open);
  }
  evidence_text = collapse_blanks(evidence_text);
  const std::string line = "  evidence: " + (evidence_text.empty() ? std::string("repeated symptom") : evidence_text);
  for (auto& entry : entries) {
    if (!entry.is_item() || entry.item.id != matched_id) continue;
    bool present = false;
    for (std::string_view existing : split_lines(entry.item.continuation))
      if (trim_ws(existing) == trim_ws(line)) present = true;
    if (present) continue;
    auto& continuation = entry.item.continuation;
    if (!continuation.empty() && !ends_with_newline(continuation)) continuation += '\n';
    continuation += line + "\n";
  }
  return PendingAddOutcome{render_tracked_items(entries), matched_id, key, false};
}

}  // namespace

Status refuse_empty_item_id(std::string_view normalized_id) {
  if (normalized_id.empty()) return fail("item id must not be empty");
  return {};
}

void insert_tracked_entry(std::vector<TrackedEntry>& entries, std::size_t index, TrackedEntry entry) {
  index = std::min(index, entries.size());
  if (index > 0) {
    auto& before = entries[index - 1];
    if (before.is_item()) {
      before.ends_with_newline = true;
      // A continuation without a final line feed would otherwise run into
      // the inserted line.
      auto& continuation = before.item.continuation;
      if (!continuation.empty() && !ends_with_newline(continuation)) continuation += '\n';
    } else if (!before.text.empty() && !ends_with_newline(before.text)) {
      before.text += '\n';
    }
  }
  entry.ends_with_newline = true;
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
}

void insert_tracked_entry_at_top(std::vector<TrackedEntry>& entries, TrackedEntry entry) {
  std::size_t index = entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].is_item()) {
      index = i;
      break;
    }
  }
  insert_tracked_entry(entries, index, std::move(entry));
}

std::optional<std::size_t> find_tracked_item_index(const std::vector<TrackedEntry>& entries, std::string_view id) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].is_item() && entries[i].item.id == id) return i;
  return std::nullopt;
}

std::string insert_item_at_top_of_list(std::string_view body, TrackedEntry entry) {
  auto entries = parse_tracked_items(body);
  insert_tracked_entry_at_top(entries, std::move(entry));
  return render_tracked_items(entries);
}

std::string insert_items_after_last_item(std::string_view body, const std::vector<TrackedItem>& items) {
  auto entries = parse_tracked_items(body);
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].is_item()) last = i;
  std::size_t index = entries.size();
  if (last) {
    auto& item = entries[*last];
    item.ends_with_newline = true;
    if (!item.item.continuation.empty() && !ends_with_newline(item.item.continuation)) item.item.continuation += '\n';
    index = *last + 1;
  } else if (!entries.empty() && !entries.back().is_item() && !ends_with_newline(entries.back().text)) {
    entries.back().text += '\n';
  }
  std::vector<TrackedEntry> fresh;
  for (const auto& item : items) fresh.push_back(TrackedEntry::make_item(item, true));
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), fresh.begin(), fresh.end());
  return render_tracked_items(entries);
}

Status refuse_marker_in_item_text(std::string_view operation, std::string_view text) {
  if (element::contains_agent_marker_opener(text))
    return fail("pending " + std::string(operation) +
                ": text must not contain a component marker (`<!-- agent:` or `<!-- /agent:`): " + std::string(text));
  return {};
}

Result<PendingAddOutcome> pending_add(std::string_view body, std::string_view text, std::string_view document_key,
                                      ItemState state, const AddPlacement& placement) {
  // An item is one line inside its component: a line break would start a
  // second item, a marker would open or close a component.
  TAVRIN_TRY(refuse_marker_in_item_text("add", text));
  if (text.find_first_of("\r\n") != std::string_view::npos)
    return fail("pending add: text must not contain a line break (LF or CR)");
  auto prefix = TAVRIN_TRY(parse_custom_id_prefix(text));
  std::string item_text(trim_ws(prefix.text));
  if (item_text.empty()) return fail("pending add: text must be non-empty");
  if (item_text.size() >= 3) {
    const std::string_view head = std::string_view(item_text).substr(0, 3);
    if (head == "[ ]" || head == "[/]" || head == "[x]" || head == "[X]")
      return fail(
          "pending add: text must not start with a state marker ([ ], [/], [x]); use --pending-add-gated for gated "
          "items");
  }
  std::optional<std::string> tag_id;
  if (!prefix.id) {
    auto tag = parse_inline_tag_id(item_text);
    if (!tag) tag = take_embedded_id_tag(item_text);
    if (tag) {
      tag_id = tag->id;
      item_text = tag->text;
    }
  }
  auto entries = parse_tracked_items(body);
  const auto items = tracked_items_only(entries);

  const auto key = TAVRIN_TRY(parse_symptom_key(item_text));
  if (key) {
    for (const auto& item : items) {
      if (item.state == ItemState::Done) continue;
      auto existing = parse_symptom_key(item.text);
      if (!existing || !*existing || !(**existing == *key)) continue;
      return merge_evidence(std::move(entries), item.id, item_text, *key);
    }
  }
  for (const auto& item : items)
    if (item.state != ItemState::Done && item.text == item_text)
      return PendingAddOutcome{std::string(body), item.id, std::nullopt, false};
  for (const auto& item : items)
    if (item.state == ItemState::Done && item.text == item_text)
      return fail("pending add: duplicate completed item text already exists: " + item_text);

  UsedIds used;
  for (const auto& item : items)
    if (!item.id.empty()) used.insert(item.id);
  std::string id;
  if (prefix.id) {
    if (used.contains(*prefix.id)) return fail("pending add: custom id already exists: " + *prefix.id);
    id = *prefix.id;
  } else if (tag_id) {
    if (used.contains(*tag_id)) return fail("pending add: inline tag id already exists: " + *tag_id);
    id = *tag_id;
  } else {
    id = assign_new_item_id(item_text, document_key, used);
  }

  TrackedItem item;
  item.id = id;
  item.text = item_text;
  item.state = state;

  std::size_t index = entries.size();
  switch (placement.kind) {
    case AddPlacement::Kind::Top:
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].is_item()) {
          index = i;
          break;
        }
      }
      break;
    case AddPlacement::Kind::Bottom:
      for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].is_item()) index = i + 1;
      break;
    case AddPlacement::Kind::After:
    case AddPlacement::Kind::Before: {
      const std::string anchor = normalize_item_id(placement.anchor);
      const auto found = find_tracked_item_index(entries, anchor);
      const bool after = placement.kind == AddPlacement::Kind::After;
      if (!found)
        return fail(std::string("pending add: anchor id not found for ") +
                    (after ? "--pending-add-after: " : "--pending-add-before: ") + anchor);
      index = after ? *found + 1 : *found;
      break;
    }
  }
  insert_tracked_entry(entries, index, TrackedEntry::make_item(std::move(item), true));
  return PendingAddOutcome{render_tracked_items(entries), id, std::nullopt, true};
}

Result<PendingAddMany> pending_add_many(std::string_view body, const std::vector<std::string>& texts,
                                        std::string_view document_key, ItemState state) {
  PendingAddMany result{std::string(body), {}};
  result.outcomes.resize(texts.size());
  for (std::size_t i = texts.size(); i-- > 0;) {
    auto outcome = TAVRIN_TRY(pending_add(result.body, texts[i], document_key, state, AddPlacement::top()));
    result.body = outcome.body;
    result.outcomes[i] = std::move(outcome);
  }
  return result;
}

Result<RemovedItem> remove_tracked_item(std::string_view body, std::string_view id) {
  const std::string normalized = normalize_item_id(id);
  TAVRIN_TRY(refuse_empty_item_id(normalized));
  std::vector<TrackedEntry> kept;
  std::optional<TrackedItem> removed;
  for (auto& entry : parse_tracked_items(body)) {
    if (entry.is_item() && entry.item.id == normalized) {
      removed = entry.item;
      continue;
    }
    kept.push_back(std::move(entry));
  }
  if (!removed) return fail("id not found in pending list: " + normalized);
  return RemovedItem{render_tracked_items(kept), std::move(*removed)};
}

ResolvedGate resolve_typed_gate(std::string_view body, std::string_view gate_type) {
  // Gate types are ASCII words (letters, digits, "-" and "_"), so ASCII
  // lower-casing agrees with full lower-casing for every type that can match.
  const std::string wanted = ascii_lower(trim_ws(gate_type));
  ResolvedGate result;
  auto entries = parse_tracked_items(body);
  for (auto& entry : entries) {
    if (!entry.is_item() || entry.item.state != ItemState::Gated || !entry.item.gate_type) continue;
    if (*entry.item.gate_type != wanted) continue;
    entry.item.state = ItemState::Done;
    entry.item.gate_type.reset();
    result.ids.push_back(entry.item.id);
  }
  result.body = render_tracked_items(entries);
  return result;
}

std::optional<std::string> sort_items_by_priority(std::string_view body) {
  auto entries = parse_tracked_items(body);
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].is_item()) positions.push_back(i);
  if (positions.size() < 2) return std::nullopt;
  std::vector<std::size_t> order(positions.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return parse_item_priority(entries[positions[a]].item.text) < parse_item_priority(entries[positions[b]].item.text);
  });
  bool moved = false;
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] != i) moved = true;
  if (!moved) return std::nullopt;
  std::vector<TrackedItem> items;
  for (std::size_t index : order) items.push_back(entries[positions[index]].item);
  for (std::size_t i = 0; i < positions.size(); ++i) entries[positions[i]].item = std::move(items[i]);
  return render_tracked_items(entries);
}

Result<std::string> pending_edit(std::string_view body, std::string_view id, std::string_view new_text) {
  const std::string_view trimmed = trim_ws(new_text);
  if (trimmed.empty()) return fail("pending edit: text must be non-empty");
  TAVRIN_TRY(refuse_marker_in_item_text("edit", new_text));
  const auto edit_entries = parse_tracked_items("- [ ] [#edit] " + std::string(trimmed));
  std::size_t item_count = 0;
  TrackedItem edit;
  for (const auto& entry : edit_entries) {
    if (entry.is_item()) {
      ++item_count;
      edit = entry.item;
    }
  }
  if (item_count > 1)
    return fail(
        "pending edit: multiline text may only describe one parent item; use indented continuation lines for child "
        "subtasks");
  for (const auto& entry : edit_entries)
    if (!entry.is_item() && !is_blank(entry.text))
      return fail("pending edit: multiline text may only contain indented continuation lines after the first line");
  if (!edit.continuation.empty() && !ends_with_newline(edit.continuation)) edit.continuation += '\n';
  const std::string normalized = normalize_item_id(id);
  TAVRIN_TRY(refuse_empty_item_id(normalized));
  auto entries = parse_tracked_items(body);
  bool matched = false;
  for (auto& entry : entries) {
    if (!entry.is_item() || entry.item.id != normalized) continue;
    entry.item.text = edit.text;
    entry.item.continuation = edit.continuation;
    matched = true;
  }
  if (!matched) return fail(no_item_with_id("pending edit", normalized));
  return render_tracked_items(entries);
}

Result<std::string> pending_gate(std::string_view body, std::string_view id) {
  const std::string normalized = normalize_item_id(id);
  TAVRIN_TRY(refuse_empty_item_id(normalized));
  auto entries = parse_tracked_items(body);
  const auto index = find_tracked_item_index(entries, normalized);
  if (!index) return fail(no_item_with_id("pending gate", normalized));
  switch (entries[*index].item.state) {
    case ItemState::Done: return fail("cannot gate Done item: add a new pending item for the follow-up gate");
    case ItemState::Gated: return std::string(body);
    case ItemState::Open: break;
  }
  for (auto& entry : entries)
    if (entry.is_item() && entry.item.id == normalized) entry.item.state = ItemState::Gated;
  return render_tracked_items(entries);
}

Result<std::string> pending_ungate(std::string_view body, std::string_view id) {
  const std::string normalized = normalize_item_id(id);
  TAVRIN_TRY(refuse_empty_item_id(normalized));
  auto entries = parse_tracked_items(body);
  const auto index = find_tracked_item_index(entries, normalized);
  if (!index) return fail(no_item_with_id("pending ungate", normalized));
  switch (entries[*index].item.state) {
    case ItemState::Open: return fail("cannot ungate Open item: source must be `[/]`");
    case ItemState::Done: return fail("cannot ungate Done item: source must be `[/]`");
    case ItemState::Gated: break;
  }
  for (auto& entry : entries) {
    if (entry.is_item() && entry.item.id == normalized) {
      entry.item.state = ItemState::Open;
      entry.item.gate_type.reset();
    }
  }
  return render_tracked_items(entries);
}

Result<std::string> pending_done(std::string_view body, std::string_view id) {
  const std::string normalized = normalize_item_id(id);
  TAVRIN_TRY(refuse_empty_item_id(normalized));
  auto entries = parse_tracked_items(body);
  bool matched = false;
  for (auto& entry : entries) {
    if (!entry.is_item() || entry.item.id != normalized) continue;
    entry.item.state = ItemState::Done;
    entry.item.gate_type.reset();
    matched = true;
  }
  if (!matched) return fail(no_item_with_id("pending done", normalized));
  return render_tracked_items(entries);
}

Result<ReapOutcome> pending_reap_completed(std::string_view body) {
  auto entries = parse_tracked_items(body);
  std::string missing;
  for (const auto& entry : entries) {
    if (entry.is_item() && entry.item.state == ItemState::Done && entry.item.id.empty())
      missing += (missing.empty() ? "\"" : ", \"") + entry.item.text + "\"";
  }
  if (!missing.empty())
    return fail("pending reap requires ids for completed items; run backfill first (missing ids on done item(s): " +
                missing + ")");
  ReapOutcome outcome;
  std::vector<TrackedEntry> kept;
  std::size_t i = 0;
  while (i < entries.size()) {
    auto& entry = entries[i];
    if (!entry.is_item() || entry.item.state != ItemState::Done) {
      kept.push_back(std::move(entry));
      ++i;
      continue;
    }
    TrackedItem done = entry.item;
    ++i;
    while (i < entries.size() && !entries[i].is_item()) {
      std::string attached, kept_text, blanks;
      bool leading = true;
      const std::string& text = entries[i].text;
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        const std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
        const std::string_view line = std::string_view(text).substr(at, end - at);
        at = end;
        if (!leading) {
          kept_text += line;
          continue;
        }
        const std::string_view trimmed = trim_ws(line);
        if (trimmed.empty()) {
          blanks += line;
        } else if (trimmed.front() == '#' || trimmed == "---" || trimmed == "***" || trimmed == "___" ||
                   trimmed.substr(0, 4) == "<!--") {
          leading = false;
          kept_text += blanks;
          kept_text += line;
          blanks.clear();
        } else {
          attached += blanks;
          attached += line;
          blanks.clear();
        }
      }
      if (attached.empty()) break;
      attached += blanks;
      done.continuation += attached;
      ++i;
      if (!kept_text.empty()) {
        kept.push_back(TrackedEntry::make_passthrough(std::move(kept_text)));
        break;
      }
    }
    outcome.reaped.push_back(std::move(done));
  }
  if (outcome.reaped.empty()) {
    outcome.text = std::string(body);
  } else {
    outcome.text = render_tracked_items(kept);
  }
  return outcome;
}

namespace {

bool is_foreign_passthrough(std::string_view text) {
  for (std::string_view raw : split_lines(text)) {
    const std::string_view line = trim_ws(raw);
    if (line.find("] [#") != std::string_view::npos) return true;
    if (!line.empty() && line.front() == '#') {
      std::string_view rest = line;
      while (!rest.empty() && rest.front() == '#') rest.remove_prefix(1);
      rest = trim_start_ws(rest);
      if (rest.substr(0, 3) == "Re:") return true;
    }
  }
  return false;
}

bool is_directive_item(const TrackedItem& item) {
  static constexpr std::string_view kMarkers[] = {"\xF0\x9F\x93\x8C", "\xF0\x9F\x93\x8D", "\xF0\x9F\x9A\xA7",
                                                  "\xE2\x8F\xAD\xEF\xB8\x8F", "\xE2\x8F\xAD", ":pushpin:",
                                                  "**pin**", "**prioritized**"};
  std::string_view text = trim_ws(item.text);
  for (std::string_view marker : kMarkers) {
    while (text.substr(0, marker.size()) == marker) text = trim_start_ws(text.substr(marker.size()));
  }
  if (text.size() < 3 || !(text.substr(0, 3) == "do " || text.substr(0, 3) == "do\t")) return false;
  const std::string_view rest = trim_ws(text.substr(3));
  if (rest.size() < 4 || rest.substr(0, 2) != "[#" || rest.back() != ']') return false;
  for (char c : rest.substr(2, rest.size() - 3))
    if (!is_id_char(c) && c != '_') return false;
  return true;
}

}  // namespace

CanonicalizeOutcome canonicalize_tracked_items(std::string_view body, std::string_view id_seed, const UsedIds& used) {
  CanonicalizeOutcome outcome;
  std::vector<TrackedEntry> remaining;
  for (auto& entry : parse_tracked_items(body)) {
    if (!entry.is_item() && is_foreign_passthrough(entry.text)) {
      outcome.dropped.push_back(entry.text);
      continue;
    }
    remaining.push_back(std::move(entry));
  }
  bool changed = !outcome.dropped.empty();
  UsedIds ids = used;
  for (const auto& entry : remaining)
    if (entry.is_item() && !entry.item.id.empty()) ids.insert(entry.item.id);

  std::vector<TrackedEntry> kept;
  for (auto& entry : remaining) {
    if (!entry.is_item()) {
      kept.push_back(std::move(entry));
      continue;
    }
    TrackedItem& item = entry.item;
    if (trim_ws(item.text).empty() && trim_ws(item.continuation).empty()) {
      changed = true;
      continue;
    }
    if (item.id.empty() && trim_ws(item.continuation).empty() && is_directive_item(item)) {
      changed = true;
      continue;
    }
    if (item.id.empty()) {
      item.id = unique_item_id(item.text, id_seed, ids);
      ids.insert(item.id);
      changed = true;
    }
    if (!item.continuation.empty()) {
      std::string rebuilt;
      bool rewritten = false;
      const std::string& cont = item.continuation;
      for (std::size_t at = 0; at < cont.size();) {
        const std::size_t nl = cont.find('\n', at);
        const bool has_newline = nl != std::string::npos;
        const std::size_t end = has_newline ? nl : cont.size();
        const std::string_view line = std::string_view(cont).substr(at, end - at);
        const std::string_view with_newline = std::string_view(cont).substr(at, (has_newline ? end + 1 : end) - at);
        at = has_newline ? end + 1 : end;
        if (line.empty() || (line.front() != ' ' && line.front() != '\t')) {
          rebuilt += with_newline;
          continue;
        }
        std::size_t indent = 0;
        while (std::size_t n = white_space_length_at(line, indent)) indent += n;
        auto nested = parse_item_line(line.substr(indent));
        if (!nested) {
          rebuilt += with_newline;
          continue;
        }
        bool new_id = false;
        if (!nested->id.empty() && !ids.contains(nested->id)) {
          ids.insert(nested->id);
        } else {
          const std::string base = item.id + ":" + nested->text;
          for (std::uint64_t attempt = 0;; ++attempt) {
            std::string candidate =
                item.id + "-" + generate_item_id(base, id_seed, attempt, item_id_length_for_attempt(attempt));
            if (!ids.contains(candidate)) {
              nested->id = std::move(candidate);
              break;
            }
          }
          ids.insert(nested->id);
          new_id = true;
        }
        const std::string rendered = render_tracked_item(*nested, false, 0);
        if (new_id || rendered != line.substr(indent)) rewritten = true;
        rebuilt += line.substr(0, indent);
        rebuilt += rendered;
        if (has_newline) rebuilt += '\n';
      }
      if (rewritten) {
        item.continuation = std::move(rebuilt);
        changed = true;
      }
    }
    kept.push_back(std::move(entry));
  }
  outcome.text = render_tracked_items(kept);
  outcome.changed = changed || outcome.text != body;
  return outcome;
}

std::string canonicalize_tracked_list_component(std::string_view body, std::string_view document_key) {
  return canonicalize_tracked_items(body, document_key, {}).text;
}

Result<element::Component> find_tracked_list_component(std::string_view document_text, bool icebox) {
  auto components = element::parse_components(document_text);
  if (!components) return fail(components.error().to_error().context("failed to parse components"));
  for (const auto& component : *components) {
    if (icebox ? component.name == "icebox" : (component.name == "backlog" || component.name == "pending"))
      return component;
  }
  return fail(icebox ? "document has no icebox component" : "document has no backlog component");
}

Result<element::Component> find_item_in_backlog_or_icebox(std::string_view document_text, std::string_view id) {
  const std::string normalized = normalize_item_id(id);
  TAVRIN_TRY(refuse_empty_item_id(normalized));
  auto components = element::parse_components(document_text);
  if (!components) return fail(components.error().to_error().context("failed to parse components"));
  for (const auto& component : *components) {
    if (component.name != "review" && component.name != "icebox" && component.name != "backlog" &&
        component.name != "pending")
      continue;
    for (const auto& item : tracked_items_with_text(component.content(document_text)).items)
      if (item.id == normalized && item.state != ItemState::Done) return component;
  }
  return fail("id not found in backlog/icebox: " + normalized);
}

std::vector<std::string> review_gated_item_ids(std::string_view document_text) {
  std::vector<std::string> ids;
  auto components = element::parse_components(document_text);
  if (!components) return ids;
  for (const auto& component : *components) {
    if (component.name != "review") continue;
    for (const auto& item : tracked_items_with_text(component.content(document_text)).items) {
      if (item.state != ItemState::Gated) continue;
      std::string id = normalize_item_id(item.id);
      if (!id.empty()) ids.push_back(std::move(id));
    }
  }
  return ids;
}

}  // namespace tavrin::backlog
