// `tavrin convert FILE [MODE] [--tavrin-format F] [--tavrin-write W]`: moves
// a document between the append and template formats, rewriting its body,
// or changes only its write strategy. Every text it writes becomes the
// document's baseline, so the next turn does not read the conversion as an
// edit of the person's.

#include <string>

#include "dispatch/document_text.hpp"
#include "dispatch/handler_document_utilities.hpp"
#include "dispatch/output.hpp"
#include "tavrin-document-io/snapshot_ledger_io.hpp"
#include "tavrin-document/format_conversion.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"
#include "tavrin-frontmatter/frontmatter_render.hpp"
#include "tavrin-frontmatter/frontmatter_setters.hpp"
#include "tavrin-supervisor-io/snapshot_ledger_store.hpp"

namespace tavrin::commands::handlers {
namespace {

namespace fm = tavrin::frontmatter;

fm::TavrinFormat target_format(const Convert& args) {
  if (args.tavrin_format) return *args.tavrin_format == TavrinFormat::kAppend ? fm::TavrinFormat::Inline
                                                                              : fm::TavrinFormat::Template;
  if (args.mode) return *args.mode == TavrinMode::kAppend ? fm::TavrinFormat::Inline : fm::TavrinFormat::Template;
  return fm::TavrinFormat::Template;
}

fm::TavrinWrite target_write(const Convert& args) {
  if (args.tavrin_write && *args.tavrin_write == TavrinWrite::kMerge) return fm::TavrinWrite::Merge;
  return fm::TavrinWrite::Crdt;
}

Status write_as_baseline(const std::string& file, std::string_view text) {
  TAVRIN_TRY(serialized_atomic_write(file, text));
  supervisor::StateDbSnapshotLedger ledger;
  return document::document_baseline_checkpoint(ledger, file, text);
}

}  // namespace

Status convert_command(const Convert& args) {
  const std::string& file = args.file;
  TAVRIN_TRY(require_existing_file(file));
  auto text = resolve_current_document(file, "convert_command_document");
  if (!text) return fail(std::move(text).error().context("failed to resolve " + file));
  auto parsed = TAVRIN_TRY(fm::parse_document_frontmatter(*text));

  const bool is_template = fm::frontmatter_is_template_format(parsed.frontmatter);
  const fm::TavrinFormat current_format = is_template ? fm::TavrinFormat::Template : fm::TavrinFormat::Inline;
  const fm::TavrinWrite current_write = parsed.frontmatter.tavrin_write.value_or(fm::TavrinWrite::Crdt);
  const fm::TavrinFormat format = target_format(args);
  const fm::TavrinWrite write = target_write(args);

  if (format == current_format) {
    if (write == current_write)
      return fail(file + " is already in " + std::string(format_shown(is_template)) + " format with " +
                  std::string(fm::word(current_write)) + " write strategy");
    auto updated = TAVRIN_TRY(fm::set_frontmatter_format_and_write(*text, format, write));
    TAVRIN_TRY(write_as_baseline(file, updated));
    rows::print_notice("Updated " + file + " write strategy: " + std::string(fm::word(current_write)) + " \u2192 " +
                       std::string(fm::word(write)));
    return {};
  }

  const bool to_append = format == fm::TavrinFormat::Inline;
  const std::string body =
      to_append ? document::body_to_append(parsed.body) : document::body_to_template(parsed.body);
  fm::Frontmatter record = std::move(parsed.frontmatter);
  record.tavrin_format = format;
  record.tavrin_write = write;
  record.tavrin_mode.reset();
  auto rendered = TAVRIN_TRY(fm::render_document_with_frontmatter(record, body));
  TAVRIN_TRY(write_as_baseline(file, rendered));
  rows::print_notice("Converted " + file + (to_append ? " to append mode" : " to template mode"));
  return {};
}

}  // namespace tavrin::commands::handlers
