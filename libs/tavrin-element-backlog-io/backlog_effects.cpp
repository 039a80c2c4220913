#include "tavrin-element-backlog-io/backlog_effects.hpp"

#include <vector>

#include "tavrin-base/fatal.hpp"
#include "tavrin-base/file_io.hpp"
#include "tavrin-base/utf8.hpp"
#include "tavrin-document-io/document_file.hpp"
#include "tavrin-document-io/document_lock.hpp"
#include "tavrin-document-io/document_paths.hpp"
#include "tavrin-document/line_endings.hpp"
#include "tavrin-hash/digest.hpp"
#include "tavrin-ops-log-io/ops_log.hpp"

namespace tavrin::backlog {
namespace fs = std::filesystem;
namespace {

struct DeferredDocumentWrite {
  fs::path path;
  std::string base;
  std::string current;
  bool force_disk = false;
};
struct DeferredArchiveWrite {
  fs::path path;
  std::string text;
};
struct HeldArchiveLock {
  fs::path key;
  document::DocumentLock lock;
};
struct TrackedWorkTransaction {
  fs::path primary_path;
  std::vector<DeferredDocumentWrite> documents;
  std::vector<DeferredArchiveWrite> archives;
  // Held until the deferred writes are published.
  std::optional<HeldArchiveLock> archive_lock;
};

struct ThreadState {
  std::vector<const BacklogCommandEffects*> stack;
  bool force_disk = false;
  std::optional<TrackedWorkTransaction> transaction;
};

ThreadState& state() {
  thread_local ThreadState s;
  return s;
}

CommandLineDocumentIo& document_io() {
  static CommandLineDocumentIo io;
  return io;
}

fs::path absolute_document_path(const fs::path& path) {
  if (path.is_absolute()) return path;
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (ec) return path;
  return cwd / path;
}

std::string display(const fs::path& path) { return path.string(); }

// Documents are UTF-8 text; anything else is refused where it is read.
Result<std::string> read_disk(const fs::path& path) {
  auto text = document::read_document_file(path);
  if (text && !is_valid_utf8(*text)) return fail("document is not valid UTF-8: " + display(path));
  return text;
}

}  // namespace

const BacklogCommandEffects& command_line_backlog_effects() {
  static const BacklogCommandEffects table{
      [](const fs::path& path, std::string_view label) -> Result<std::string> {
        const auto& io = document_io();
        if (io.resolve_current) {
          auto text = io.resolve_current(path, label);
          if (!text)
            return fail(std::move(text).error().context(std::string(label) + ": failed to resolve current document " +
                                                        display(path)));
          return text;
        }
        return read_disk(path);
      },
      [](const fs::path& path, std::string_view) -> Result<std::string> { return read_disk(path); },
      [](const fs::path& path, std::string_view before, std::string_view after, std::string_view label) -> Status {
        const auto& io = document_io();
        if (io.converge_write) return io.converge_write(path, before, after, label);
        return fail(std::string(label) + ": refused direct disk write for " + display(path) +
                    " because editor convergence did not complete");
      },
      [](const fs::path& path, std::string_view text) {
        const auto& io = document_io();
        if (io.record_provenance) io.record_provenance(path, text);
      }};
  return table;
}

void install_command_line_document_io(CommandLineDocumentIo io) { document_io() = std::move(io); }

Status with_backlog_command_effects(const BacklogCommandEffects& effects, bool force_disk,
                                    const std::function<Status()>& body) {
  auto& s = state();
  s.stack.push_back(&effects);
  const bool remembered = s.force_disk;
  if (force_disk) s.force_disk = true;
  struct Restore {
    ThreadState& s;
    bool force_disk;
    bool remembered;
    ~Restore() {
      if (force_disk) s.force_disk = remembered;
      if (s.stack.empty()) fatal_stop("backlog command effects stack underflow");
      s.stack.pop_back();
    }
  } restore{s, force_disk, remembered};
  return body();
}

Result<std::string> backlog_effects_read(const fs::path& path, std::string_view label) {
  auto& s = state();
  const fs::path key = absolute_document_path(path);
  if (s.transaction) {
    for (const auto& entry : s.transaction->documents)
      if (entry.path == key) return entry.current;
  }
  Result<std::string> text = fail("");
  if (s.force_disk) {
    if (s.stack.empty())
      text = fail("backlog command force-disk read effects are not installed for " + display(path));
    else
      text = s.stack.back()->read_force_disk(path, label);
    if (!text) return fail(std::move(text).error().context(std::string(label) + ": failed to read disk document"));
  } else {
    if (s.stack.empty())
      text = fail("backlog command read effects are not installed for " + display(path));
    else
      text = s.stack.back()->read(path, label);
    if (!text)
      return fail(std::move(text).error().context(std::string(label) + ": failed to resolve current document"));
  }
  if (s.transaction) {
    bool known = false;
    for (const auto& entry : s.transaction->documents)
      if (entry.path == key) known = true;
    if (!known) s.transaction->documents.push_back({key, *text, *text, false});
  }
  return text;
}

Status backlog_effects_write(const fs::path& path, std::string_view before, std::string_view after) {
  auto& s = state();
  const bool force_disk = s.force_disk;
  const fs::path key = absolute_document_path(path);
  if (s.transaction) {
    DeferredDocumentWrite* entry = nullptr;
    for (auto& candidate : s.transaction->documents)
      if (candidate.path == key) entry = &candidate;
    if (!entry) {
      s.transaction->documents.push_back({key, std::string(before), std::string(before), force_disk});
      entry = &s.transaction->documents.back();
    }
    if (entry->current != before && entry->current != entry->base)
      return fail("tracked-work transaction lost its document cursor for " + display(path));
    entry->current = std::string(after);
    if (force_disk) entry->force_disk = true;
    return {};
  }
  return write_document_now(path, before, after, force_disk);
}

Status write_document_now(const fs::path& path, std::string_view before, std::string_view after, bool force_disk) {
  auto& s = state();
  if (force_disk) {
    // Replaced atomically: a reader never sees a half-written document.
    const std::string bytes = document::match_line_endings(before, std::string(after));
    auto written = document::write_document_file(path, before, bytes);
    if (!written)
      return fail(std::move(written).error().context("pending_write: failed to write " + display(path)));
    if (!s.stack.empty()) s.stack.back()->force_disk_written(path, bytes);
    ops_log::append_ops_log_line(path, "pending_write_writeback file=" + display(path) +
                                           " transport=disk_force reason=force_disk len=" +
                                           std::to_string(bytes.size()) + " hash=" + hash::sha256_hex(bytes),
                                 bytes);
    return {};
  }
  if (s.stack.empty()) return fail("backlog command write effects are not installed for " + display(path));
  return s.stack.back()->write(path, before, after, "pending_write");
}

std::optional<std::string> deferred_archive_text(const fs::path& archive) {
  auto& s = state();
  if (!s.transaction) return std::nullopt;
  const fs::path key = absolute_document_path(archive);
  for (const auto& entry : s.transaction->archives)
    if (entry.path == key) return entry.text;
  return std::nullopt;
}

bool defer_archive_write(const fs::path& archive, std::string_view text) {
  auto& s = state();
  if (!s.transaction) return false;
  const fs::path key = absolute_document_path(archive);
  for (auto& entry : s.transaction->archives) {
    if (entry.path == key) {
      entry.text = std::string(text);
      return true;
    }
  }
  s.transaction->archives.push_back({key, std::string(text)});
  return true;
}

Result<document::DocumentLock> lock_done_archive(const fs::path& document, const fs::path& archive) {
  const std::string context = "failed to lock done archive " + display(archive);
  const fs::path key = TAVRIN_TRY_CTX(document::lock_key_path(archive), context);
  // The command holds the document's lock already, and the document's own
  // write would replace what was archived into it.
  if (auto document_key = document::lock_key_path(document); document_key && *document_key == key)
    return fail("done archive " + display(archive) + " is the document itself");
  auto& s = state();
  if (!s.transaction) return TAVRIN_TRY_CTX(document::lock_possibly_new_document(archive), context);
  auto& held = s.transaction->archive_lock;
  if (held && held->key == key) return document::DocumentLock();
  // Waiting for a second archive while holding one could deadlock with a
  // command that takes them the other way round.
  if (held)
    return fail("a tracked-work change touches one done archive; it holds " + display(held->key) +
                " and was asked for " + display(archive));
  held = HeldArchiveLock{key, TAVRIN_TRY_CTX(document::lock_possibly_new_document(archive), context)};
  return document::DocumentLock();
}

Status run_tracked_work_transaction(const fs::path& document, const std::function<Status()>& body) {
  auto& s = state();
  if (s.transaction) return fail("nested tracked-work transactions are not supported");
  s.transaction = TrackedWorkTransaction{absolute_document_path(document), {}, {}, std::nullopt};
  struct Clear {
    ThreadState& s;
    ~Clear() { s.transaction.reset(); }
  } guard{s};
  Status result = body();
  if (!s.transaction) fatal_stop("tracked-work transaction disappeared");
  TrackedWorkTransaction transaction = std::move(*s.transaction);
  s.transaction.reset();
  if (!result) return result;
  for (const auto& archive : transaction.archives) {
    if (archive.path.has_parent_path()) {
      std::error_code ec;
      fs::create_directories(archive.path.parent_path(), ec);
      if (ec)
        return fail(Error(ec.message()).context("failed to create deferred archive directory " +
                                                display(archive.path.parent_path())));
    }
    auto written = document::write_document_file(archive.path, {}, archive.text);
    if (!written)
      return fail(std::move(written).error().context("failed to publish deferred archive " + display(archive.path)));
  }
  std::vector<const DeferredDocumentWrite*> order;
  for (const auto& entry : transaction.documents)
    if (entry.path != transaction.primary_path) order.push_back(&entry);
  for (const auto& entry : transaction.documents)
    if (entry.path == transaction.primary_path) order.push_back(&entry);
  for (const auto* entry : order) {
    if (entry->current == entry->base) continue;
    TAVRIN_TRY(write_document_now(entry->path, entry->base, entry->current, entry->force_disk));
  }
  return {};
}

std::string canonical_document_key(const fs::path& document) {
  auto hash = document::document_hash_for_path(document);
  if (!hash) return document.string();
  return *hash;
}

}  // namespace tavrin::backlog
