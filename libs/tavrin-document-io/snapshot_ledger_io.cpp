#include "tavrin-document-io/snapshot_ledger_io.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <system_error>

#include "tavrin-base/file_io.hpp"
#include "tavrin-base/private_files.hpp"
#include "tavrin-document-io/document_file.hpp"
#include "tavrin-document-io/document_paths.hpp"
#include "tavrin-document-io/path_text.hpp"
#include "tavrin-hash/digest.hpp"

namespace fs = std::filesystem;

namespace tavrin::document {
namespace {

// Appends the next fact of `kind` and returns it.
Result<LedgerFact> append_fact(SnapshotLedgerBackend& backend, const fs::path& document, LedgerFactKind kind,
                               std::optional<std::string_view> content) {
  std::string hash = ledger_document_hash(document);
  auto state = backend.load_ledger_state(document, hash);
  if (!state) return std::unexpected(std::move(state).error());
  // A baseline is kept byte for byte: the turn's diff is computed against it,
  // so a redacted baseline would differ from every document that holds a
  // secret-shaped token. Undo checkpoints are stored redacted.
  std::string stored;
  if (content) stored = kind == LedgerFactKind::UndoCheckpointed ? backend.redact_secrets(*content) : std::string(*content);
  LedgerFact fact = make_ledger_fact(kind, std::move(hash), *state, stored);
  auto appended = backend.append_ledger_fact(document, fact, ledger_event_id(fact));
  if (!appended) return std::unexpected(std::move(appended).error());
  return fact;
}

}  // namespace

std::string ledger_document_hash(const fs::path& document) {
  auto canonical = canonicalize_document_path(document);
  return hash::sha256_hex(path_text_lossy(canonical ? *canonical : document));
}

Result<std::optional<std::string>> load_ledger_snapshot(SnapshotLedgerBackend& backend, const fs::path& document) {
  auto state = backend.load_ledger_state(document, ledger_document_hash(document));
  if (!state) return std::unexpected(std::move(state).error());
  if (!*state || !(*state)->baseline) return std::optional<std::string>();
  return std::optional<std::string>((*state)->baseline->content);
}

Status write_snapshot_file(const fs::path& document, std::string_view content) {
  auto path = snapshot_file_path(document);
  if (!path) return std::unexpected(std::move(path).error());
  // The file holds the document's text unredacted, so it and its folders
  // are the owner's alone; the rename replaces an older, looser file.
  auto written = [&]() -> Status {
    const fs::path snapshots = path->parent_path();
    TAVRIN_TRY(ensure_private_folder(snapshots.parent_path()));
    TAVRIN_TRY(ensure_private_folder(snapshots));
    return ::tavrin::write_state_file_atomically(*path, content, kPrivateFilePerms);
  }();
  if (!written) return std::unexpected(std::move(written).error().context("write crash-state sidecar " + path->string()));
  return {};
}

Status document_baseline_checkpoint(SnapshotLedgerBackend& backend, const fs::path& document,
                                    std::string_view content) {
  auto fact = TAVRIN_TRY(append_fact(backend, document, LedgerFactKind::DocumentBaselineCheckpointed, content));
  // The snapshot file mirrors exactly what the ledger stored.
  TAVRIN_TRY(write_snapshot_file(document, *fact.content));
  backend.append_ops_log_line(
      document, baseline_checkpoint_trace_line(path_text_lossy(document), fact.generation, fact.content->size()));
  return {};
}

Status clear_document_baseline(SnapshotLedgerBackend& backend, const fs::path& document) {
  TAVRIN_TRY(append_fact(backend, document, LedgerFactKind::DocumentBaselineCleared, std::nullopt));
  auto path = snapshot_file_path(document);
  if (!path) return std::unexpected(std::move(path).error());
  std::error_code ec;
  fs::remove(*path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory)
    return fail(Error(ec.message()).context("remove crash-state sidecar " + path->string()));
  return {};
}

Status record_snapshot_in_ledger(SnapshotLedgerBackend& backend, const fs::path& document, std::string_view content) {
  TAVRIN_TRY(append_fact(backend, document, LedgerFactKind::UndoCheckpointed, content));
  return {};
}

Status clear_undo_checkpoint(SnapshotLedgerBackend& backend, const fs::path& document) {
  TAVRIN_TRY(append_fact(backend, document, LedgerFactKind::UndoCheckpointCleared, std::nullopt));
  return {};
}

Result<std::optional<std::string>> recover_first_submit_baseline(SnapshotLedgerBackend& backend, GitHeadReader& git,
                                                                 const fs::path& document) {
  auto baseline = load_ledger_snapshot(backend, document);
  if (!baseline || *baseline) return baseline;
  auto committed = git.last_commit_time(document);
  if (!committed || !*committed) return std::optional<std::string>();
  auto head = git.show_file_at_head(document);
  if (!head) return std::unexpected(std::move(head).error());
  if (!*head) return std::optional<std::string>();
  auto disk = read_document_file(document);
  std::string disk_text = disk ? *disk : std::string();
  if (**head == disk_text) {
    std::fputs("[snapshot] No ledger baseline, git matches current \xe2\x80\x94 treating as first submit\n", stderr);
    return std::optional<std::string>();
  }
  std::fputs("[snapshot] No ledger baseline, recovering first-submit baseline from git\n", stderr);
  return head;
}

Result<SnapshotHeadStatus> snapshot_head_status(SnapshotLedgerBackend& backend, GitHeadReader& git,
                                                const fs::path& document, const DocumentServices& services) {
  if (!git.is_inside_work_tree(document)) return SnapshotHeadStatus{SnapshotHeadStatus::Kind::NotInGitRepo};
  auto baseline = TAVRIN_TRY(load_ledger_snapshot(backend, document));
  auto head = TAVRIN_TRY(git.show_file_at_head(document));
  std::optional<std::string_view> b, h;
  if (baseline) b = *baseline;
  if (head) h = *head;
  return compare_snapshot_with_head(b, h, services);
}

}  // namespace tavrin::document
