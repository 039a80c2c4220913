#include "tavrin-supervisor-io/snapshot_ledger_store.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "tavrin-base/fatal.hpp"
#include "tavrin-base/utf8.hpp"
#include "tavrin-frontmatter-io/project_root.hpp"
#include "tavrin-git-io/git_paths.hpp"
#include "tavrin-json/json.hpp"
#include "tavrin-ops-log-io/ops_log.hpp"

namespace fs = std::filesystem;

namespace tavrin::supervisor {
namespace {

using document::LedgerFactKind;

constexpr std::array<LedgerFactKind, 4> kLedgerKinds = {
    LedgerFactKind::DocumentBaselineCheckpointed, LedgerFactKind::DocumentBaselineCleared,
    LedgerFactKind::UndoCheckpointed, LedgerFactKind::UndoCheckpointCleared};

std::optional<LedgerFactKind> ledger_kind_of(std::string_view type) {
  for (LedgerFactKind kind : kLedgerKinds)
    if (document::ledger_fact_type(kind) == type) return kind;
  return std::nullopt;
}

bool carries_content(LedgerFactKind kind) {
  return kind == LedgerFactKind::DocumentBaselineCheckpointed || kind == LedgerFactKind::UndoCheckpointed;
}

// The fact of a stored event as far as the ledger reads it: the ledger's
// own facts decoded, any other fact only named.
struct PayloadFact {
  std::string type;
  std::optional<document::LedgerFact> ledger;
};

// A member the ledger reads, kept until the fact's type is known; a value
// of the wrong kind is reported only if the fact turns out to be the
// ledger's.
template <class T>
struct Pending {
  std::optional<T> value;
  std::optional<Error> wrong;
  bool seen = false;
};

Status read_pending_string(json::Reader& r, Pending<std::string>& slot) {
  auto token = TAVRIN_TRY(r.peek());
  if (token != json::Token::kString) {
    slot.wrong = r.invalid_type("a string");
    return r.skip_value();
  }
  std::string_view text = TAVRIN_TRY(r.read_string());
  slot.value.emplace(text);
  return {};
}

Status read_pending_u64(json::Reader& r, Pending<std::uint64_t>& slot) {
  auto token = TAVRIN_TRY(r.peek());
  if (token != json::Token::kNumber) {
    slot.wrong = r.invalid_type("u64");
    return r.skip_value();
  }
  slot.value = TAVRIN_TRY(r.read_u64());
  return {};
}

template <class T>
Result<T> take(json::Reader& r, Pending<T>& slot, std::string_view name) {
  if (slot.wrong) return fail(std::move(*slot.wrong));
  if (!slot.value) return fail(r.error(fmt::format("missing field `{}`", name)));
  return std::move(*slot.value);
}

Status json_read(json::Reader& r, PayloadFact& out) {
  auto token = TAVRIN_TRY(r.peek());
  if (token != json::Token::kObject) return fail(r.invalid_type("internally tagged enum StateFact"));
  TAVRIN_TRY(r.begin_object());
  std::optional<std::string> type;
  bool foreign = false;  // the type came first and is not a ledger fact
  Pending<std::string> document_hash, content_hash, content;
  Pending<std::uint64_t> generation;
  auto once = [&](bool& seen, std::string_view name) -> Status {
    if (seen) return fail(r.error(fmt::format("duplicate field `{}`", name)));
    seen = true;
    return {};
  };
  bool type_seen = false;
  while (auto key = TAVRIN_TRY(r.next_key())) {
    std::string name(*key);
    if (name == "type") {
      TAVRIN_TRY(once(type_seen, name));
      auto kind = TAVRIN_TRY(r.peek());
      if (kind != json::Token::kString) return fail(r.invalid_type("a string"));
      std::string_view tag = TAVRIN_TRY(r.read_string());
      if (!sqlite::state_fact_domain(tag)) return fail(r.error(fmt::format("unknown variant `{}`", tag)));
      type.emplace(tag);
      if (!ledger_kind_of(*type) && !document_hash.seen && !generation.seen && !content_hash.seen && !content.seen)
        foreign = true;
    } else if (foreign) {
      TAVRIN_TRY(r.skip_value());
    } else if (name == "document_hash") {
      TAVRIN_TRY(once(document_hash.seen, name));
      TAVRIN_TRY(read_pending_string(r, document_hash));
    } else if (name == "generation") {
      TAVRIN_TRY(once(generation.seen, name));
      TAVRIN_TRY(read_pending_u64(r, generation));
    } else if (name == "content_hash") {
      TAVRIN_TRY(once(content_hash.seen, name));
      TAVRIN_TRY(read_pending_string(r, content_hash));
    } else if (name == "content") {
      TAVRIN_TRY(once(content.seen, name));
      TAVRIN_TRY(read_pending_string(r, content));
    } else {
      TAVRIN_TRY(r.skip_value());
    }
  }
  if (!type) return fail(r.error("missing field `type`"));
  out.type = *type;
  out.ledger.reset();
  auto kind = ledger_kind_of(*type);
  if (!kind) return {};
  document::LedgerFact fact;
  fact.kind = *kind;
  fact.document_hash = TAVRIN_TRY(take(r, document_hash, "document_hash"));
  fact.generation = TAVRIN_TRY(take(r, generation, "generation"));
  if (carries_content(*kind)) {
    fact.content_hash = TAVRIN_TRY(take(r, content_hash, "content_hash"));
    fact.content = TAVRIN_TRY(take(r, content, "content"));
  }
  out.ledger = std::move(fact);
  return {};
}

// Events are only read here; the writer below is the ledger fact's own.
void json_write(json::Writer& w, const PayloadFact& fact) { w.string(fact.type); }

// The stored event envelope; the event id and causation id take no part in
// the fold.
struct StoredEvent {
  std::string event_id;
  std::optional<std::string> causation_id;
  PayloadFact fact;
};

constexpr auto json_record(std::type_identity<StoredEvent>) {
  return json::record<StoredEvent>("struct StateEvent", json::required("event_id", &StoredEvent::event_id),
                                   json::optional("causation_id", &StoredEvent::causation_id),
                                   json::required("fact", &StoredEvent::fact));
}

void apply_ledger_fact(document::LedgerState& state, const document::LedgerFact& fact) {
  auto record = [&] {
    return document::LedgerRecord{fact.content_hash.value_or(""), fact.content.value_or(""), fact.generation};
  };
  switch (fact.kind) {
    case LedgerFactKind::DocumentBaselineCheckpointed:
      state.baseline = record();
      state.baseline_generation = fact.generation;
      break;
    case LedgerFactKind::DocumentBaselineCleared:
      state.baseline.reset();
      state.baseline_generation = fact.generation;
      break;
    case LedgerFactKind::UndoCheckpointed:
      state.undo = record();
      state.undo_generation = fact.generation;
      break;
    case LedgerFactKind::UndoCheckpointCleared:
      state.undo.reset();
      state.undo_generation = fact.generation;
      break;
  }
}

// The folder whose state database holds the document's events: the
// project root of the canonical path, else the document's own folder.
Result<fs::path> project_folder_of(const fs::path& document) {
  return frontmatter::canonical_document_root(document);
}

}  // namespace

Result<std::string> serialize_ledger_fact(const document::LedgerFact& fact) {
  for (const std::optional<std::string>* text : {&fact.content_hash, &fact.content})
    if (*text && !is_valid_utf8(**text)) return fail("document text is not valid UTF-8");
  if (!is_valid_utf8(fact.document_hash)) return fail("document hash is not valid UTF-8");
  std::string out;
  json::Writer w(out);
  w.begin_object();
  w.key("type");
  w.string(document::ledger_fact_type(fact.kind));
  w.key("document_hash");
  w.string(fact.document_hash);
  w.key("generation");
  w.u64(fact.generation);
  if (carries_content(fact.kind)) {
    w.key("content_hash");
    w.string(fact.content_hash.value_or(""));
    w.key("content");
    w.string(fact.content.value_or(""));
  }
  w.end_object();
  return out;
}

Result<document::LedgerState> fold_ledger_events(const std::vector<sqlite::StateEventRow>& rows) {
  document::LedgerState state;
  for (const auto& row : rows) {
    auto event = json::from_json<StoredEvent>(row.payload_json);
    if (!event) return fail(std::move(event).error().context("parse state event " + row.event_id));
    if (event->fact.ledger) apply_ledger_fact(state, *event->fact.ledger);
  }
  return state;
}

StateDbSnapshotLedger::StateDbSnapshotLedger(SecretRedactor redactor) : redactor_(std::move(redactor)) {
  // Undo checkpoints must never reach the database unredacted.
  if (!redactor_) fatal_stop("snapshot ledger created without a secret redactor");
}

Result<std::optional<document::LedgerState>> StateDbSnapshotLedger::load_ledger_state(const fs::path& document,
                                                                                      std::string_view document_hash) {
  fs::path folder = TAVRIN_TRY(project_folder_of(document));
  auto rows = TAVRIN_TRY(sqlite::load_document_cycle_events_from_db(folder, document_hash));
  if (!rows) return std::optional<document::LedgerState>();
  auto state = TAVRIN_TRY(fold_ledger_events(*rows));
  return std::optional<document::LedgerState>(std::move(state));
}

Status StateDbSnapshotLedger::append_ledger_fact(const fs::path& document, const document::LedgerFact& fact,
                                                 std::string_view event_id) {
  fs::path folder = TAVRIN_TRY(project_folder_of(document));
  std::string fact_json =
      TAVRIN_TRY_CTX(serialize_ledger_fact(fact), "serialize document state event");
  sqlite::StoredFact stored{std::string(document::ledger_fact_type(fact.kind)), fact.document_hash,
                            std::move(fact_json)};
  return sqlite::append_document_state_event(folder, event_id, stored);
}

std::string StateDbSnapshotLedger::redact_secrets(std::string_view text) { return redactor_(text); }

void StateDbSnapshotLedger::append_ops_log_line(const fs::path& document, std::string_view line) {
  ops_log::append_ops_log_line(document, line);
}

bool GitCommandHeadReader::is_inside_work_tree(const fs::path& document) {
  return git::git_is_inside_work_tree(document);
}

Result<std::optional<std::string>> GitCommandHeadReader::show_file_at_head(const fs::path& document) {
  return git::git_show_file_at_rev(document, "HEAD");
}

Result<std::optional<std::int64_t>> GitCommandHeadReader::last_commit_time(const fs::path& document) {
  auto seconds = TAVRIN_TRY(git::git_last_commit_time(document));
  // Times past the signed range are no usable commit time.
  if (!seconds || *seconds > static_cast<std::uint64_t>(INT64_MAX)) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(static_cast<std::int64_t>(*seconds));
}

}  // namespace tavrin::supervisor
