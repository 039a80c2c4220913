#pragma once
// How tracked-work operations reach documents: a per-thread stack of effect
// tables (read, read from disk, write, note a disk write) and a per-thread
// tracked-work transaction that buffers document and done-archive writes of
// one multi-step operation and publishes them together once it succeeded.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tavrin-base/error.hpp"
#include "tavrin-document-io/document_lock.hpp"

namespace tavrin::backlog {

struct BacklogCommandEffects {
  std::function<Result<std::string>(const std::filesystem::path&, std::string_view label)> read;
  std::function<Result<std::string>(const std::filesystem::path&, std::string_view label)> read_force_disk;
  std::function<Status(const std::filesystem::path&, std::string_view before, std::string_view after,
                       std::string_view label)>
      write;
  std::function<void(const std::filesystem::path&, std::string_view text)> force_disk_written;
};

// The table the command line installs. Reads and writes without force-disk
// go through the document-resolution and editor-convergence services that
// the realtime layer installs with install_command_line_document_io; until
// then a read comes from the disk and a write is refused as unconverged.
const BacklogCommandEffects& command_line_backlog_effects();
struct CommandLineDocumentIo {
  std::function<Result<std::string>(const std::filesystem::path&, std::string_view label)> resolve_current;
  std::function<Status(const std::filesystem::path&, std::string_view before, std::string_view after,
                       std::string_view label)>
      converge_write;
  std::function<void(const std::filesystem::path&, std::string_view text)> record_provenance;
};
void install_command_line_document_io(CommandLineDocumentIo io);

// Installs `effects` for the duration of `body` on this thread.
Status with_backlog_command_effects(const BacklogCommandEffects& effects, bool force_disk,
                                    const std::function<Status()>& body);

Result<std::string> backlog_effects_read(const std::filesystem::path& path, std::string_view label);
Status backlog_effects_write(const std::filesystem::path& path, std::string_view before, std::string_view after);
Status write_document_now(const std::filesystem::path& path, std::string_view before, std::string_view after,
                          bool force_disk);

// Takes the lock of the done archive that `document` (whose own lock the
// command holds) writes to, before the archive is read to be changed. An
// archive lock is only ever taken after the document's, and never while
// another archive's is held, so two commands cannot wait on each other.
// Outside a tracked-work transaction the caller holds the returned lock
// across its read, change and write; inside one the transaction keeps it
// until its writes are published, the returned lock holds nothing, and a
// second archive is refused, as is an archive that is the document itself.
Result<document::DocumentLock> lock_done_archive(const std::filesystem::path& document,
                                                 const std::filesystem::path& archive);
std::optional<std::string> deferred_archive_text(const std::filesystem::path& archive);
bool defer_archive_write(const std::filesystem::path& archive, std::string_view text);
Status run_tracked_work_transaction(const std::filesystem::path& document, const std::function<Status()>& body);

// The id seed of a document: SHA-256 hex of its canonical path, or the path
// text when it cannot be canonicalized.
std::string canonical_document_key(const std::filesystem::path& document);

}  // namespace tavrin::backlog
