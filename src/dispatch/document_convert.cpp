// `tavrin convert FILE [MODE] [--tavrin-format F] [--tavrin-write W]`: moves
// a document between the append and template formats, rewriting its body,
// or changes only its write strategy. Every text it writes becomes the
// document's baseline, so the next turn does not read the conversion as an
// edit of the person's.

#include <string>

#include "dispatch/document_text.hpp"
#include "dispatch/handler_document_utilities.hpp"
#include "dispatch/output.hpp"
#include "tavrin-document-io/document_lock.hpp"
#include "tavrin-document/line_endings.hpp"
#include "tavrin-document-io/snapshot_ledger_io.hpp"
#include "tavrin-frontmatter/format_conversion.hpp"
#include "tavrin-supervisor-io/snapshot_ledger_store.hpp"

namespace tavrin::commands::handlers {
namespace {

namespace fm = tavrin::frontmatter;

std::optional<fm::TavrinFormat> format_of(const std::optional<TavrinFormat>& format) {
  if (!format) return std::nullopt;
  return *format == TavrinFormat::kAppend ? fm::TavrinFormat::Inline : fm::TavrinFormat::Template;
}

std::optional<fm::TavrinWrite> write_of(const std::optional<TavrinWrite>& write) {
  if (!write) return std::nullopt;
  return *write == TavrinWrite::kMerge ? fm::TavrinWrite::Merge : fm::TavrinWrite::Crdt;
}

// Only `append` of the deprecated positional selects the append format.
std::optional<std::string> mode_word(const std::optional<TavrinMode>& mode) {
  if (!mode) return std::nullopt;
  return std::string(*mode == TavrinMode::kAppend ? "append" : "template");
}

}  // namespace

Status convert_command(const Convert& args) {
  const std::string& file = args.file;
  TAVRIN_TRY(require_existing_file(file));
  const auto lock = TAVRIN_TRY(document::lock_document(file));
  auto text = resolve_current_document(file, "convert_command_document");
  if (!text) return fail(std::move(text).error().context("failed to resolve " + file));
  auto outcome = TAVRIN_TRY(fm::plan_convert(*text, file, mode_word(args.mode), format_of(args.tavrin_format),
                                             write_of(args.tavrin_write)));
  // The baseline is the text on disk, line endings included.
  const std::string written = document::match_line_endings(*text, std::move(outcome.new_text));
  TAVRIN_TRY(serialized_atomic_write(file, *text, written));
  supervisor::StateDbSnapshotLedger ledger;
  TAVRIN_TRY(document::document_baseline_checkpoint(ledger, file, written));
  rows::print_notice(outcome.notice);
  return {};
}

}  // namespace tavrin::commands::handlers
