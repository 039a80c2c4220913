#include "tavrin-supervisor-io/snapshot_ledger_store.hpp"

#include <fmt/format.h>

#include <utility>

#include "tavrin-base/fatal.hpp"
#include "tavrin-frontmatter-io/project_root.hpp"
#include "tavrin-git-io/git_paths.hpp"
#include "tavrin-ops-log-io/ops_log.hpp"
#include "tavrin-supervisor-io/state_event_log.hpp"

namespace fs = std::filesystem;

namespace tavrin::supervisor {
namespace {

using document::LedgerFactKind;

// The ledger's view of the document section: its merge baseline and undo
// checkpoint with their generations.
document::LedgerState ledger_state_of(const DocumentProjection& document) {
  auto record = [](const std::optional<DocumentBaselineProjection>& checkpoint) {
    return checkpoint ? std::optional(document::LedgerRecord{checkpoint->content_hash, checkpoint->content,
                                                             checkpoint->generation})
                      : std::nullopt;
  };
  return document::LedgerState{record(document.merge_baseline), document.merge_baseline_generation,
                               record(document.undo_checkpoint), document.undo_checkpoint_generation};
}

// The folder whose state database holds the document's events: the
// project root of the canonical path, else the document's own folder.
Result<fs::path> project_folder_of(const fs::path& document) {
  return frontmatter::canonical_document_root(document);
}

}  // namespace

StateFact ledger_state_fact(const document::LedgerFact& fact) {
  const std::string content_hash = fact.content_hash.value_or("");
  const std::string content = fact.content.value_or("");
  switch (fact.kind) {
    case LedgerFactKind::DocumentBaselineCheckpointed:
      return StateFact{DocumentBaselineCheckpointed{fact.document_hash, fact.generation, content_hash, content}};
    case LedgerFactKind::DocumentBaselineCleared:
      return StateFact{DocumentBaselineCleared{fact.document_hash, fact.generation}};
    case LedgerFactKind::UndoCheckpointed:
      return StateFact{UndoCheckpointed{fact.document_hash, fact.generation, content_hash, content}};
    case LedgerFactKind::UndoCheckpointCleared:
      return StateFact{UndoCheckpointCleared{fact.document_hash, fact.generation}};
  }
  return StateFact{};
}

StateDbSnapshotLedger::StateDbSnapshotLedger(SecretRedactor redactor) : redactor_(std::move(redactor)) {
  // Undo checkpoints must never reach the database unredacted.
  if (!redactor_) fatal_stop("snapshot ledger created without a secret redactor");
}

Result<std::optional<document::LedgerState>> StateDbSnapshotLedger::load_ledger_state(const fs::path& document,
                                                                                      std::string_view document_hash) {
  fs::path folder = TAVRIN_TRY(project_folder_of(document));
  auto projection = TAVRIN_TRY(load_document_state_projection_from_db(folder, document_hash));
  if (!projection) return std::optional<document::LedgerState>();
  return std::optional<document::LedgerState>(ledger_state_of(projection->document));
}

Status StateDbSnapshotLedger::append_ledger_fact(const fs::path& document, const document::LedgerFact& fact,
                                                 std::string_view event_id) {
  fs::path folder = TAVRIN_TRY(project_folder_of(document));
  return sqlite::append_document_state_event(folder,
                                             StateEvent{std::string(event_id), std::nullopt, ledger_state_fact(fact)});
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
