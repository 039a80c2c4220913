// `tavrin mode FILE [--set MODE]`: shows a document's effective format and
// write strategy, or sets both in its frontmatter without touching the body.

#include <cstdio>
#include <string>

#include "dispatch/document_text.hpp"
#include "dispatch/handler_document_utilities.hpp"
#include "dispatch/output.hpp"
#include "tavrin-document-io/document_lock.hpp"
#include "tavrin-frontmatter/format_conversion.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"

namespace tavrin::commands::handlers {

Status mode_command(const std::string& file, const std::optional<std::string>& set) {
  TAVRIN_TRY(require_existing_file(file));
  // Only a change needs the lock; a plain report reads without it.
  document::DocumentLock lock;
  if (set) lock = TAVRIN_TRY(document::lock_document(file));
  auto text = resolve_current_document(file, "mode_command_document");
  if (!text) return fail(std::move(text).error().context("failed to resolve " + file));
  // A frontmatter that does not parse ends the command before anything else.
  TAVRIN_TRY(frontmatter::parse_document_frontmatter(*text));

  if (set) {
    auto outcome = TAVRIN_TRY(frontmatter::plan_mode_set(*text, file, *set));
    if (auto written = serialized_atomic_write(file, *text, outcome.new_text); !written)
      return fail(std::move(written).error().context("failed to write " + file));
    rows::print_notice(outcome.notice);
    return {};
  }

  auto report = TAVRIN_TRY(frontmatter::mode_report(*text));
  std::fwrite(report.stdout_text.data(), 1, report.stdout_text.size(), stdout);
  if (report.note) rows::print_notice(*report.note);
  return {};
}

}  // namespace tavrin::commands::handlers
