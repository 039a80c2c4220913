// `tavrin mode FILE [--set MODE]`: shows a document's effective format and
// write strategy, or sets both in its frontmatter without touching the body.

#include <string>

#include "dispatch/document_text.hpp"
#include "dispatch/handler_document_utilities.hpp"
#include "dispatch/output.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"
#include "tavrin-frontmatter/frontmatter_setters.hpp"

namespace tavrin::commands::handlers {
namespace {

namespace fm = tavrin::frontmatter;
using rows::print_line;
using rows::print_notice;

}  // namespace

Status mode_command(const std::string& file, const std::optional<std::string>& set) {
  TAVRIN_TRY(require_existing_file(file));
  auto text = resolve_current_document(file, "mode_command_document");
  if (!text) return fail(std::move(text).error().context("failed to resolve " + file));
  auto parsed = TAVRIN_TRY(fm::parse_document_frontmatter(*text));

  if (set) {
    fm::TavrinFormat format;
    if (*set == "append") {
      format = fm::TavrinFormat::Inline;
    } else if (*set == "template" || *set == "stream") {
      format = fm::TavrinFormat::Template;
    } else {
      return fail("invalid mode: " + *set + " (expected 'append', 'template', or 'stream')");
    }
    auto updated = TAVRIN_TRY(fm::set_frontmatter_format_and_write(*text, format, fm::TavrinWrite::Crdt));
    if (auto written = serialized_atomic_write(file, updated); !written)
      return fail(std::move(written).error().context("failed to write " + file));
    print_notice("set tavrin_format=" + std::string(format_shown(format == fm::TavrinFormat::Template)) +
                 ", tavrin_write=crdt in " + file);
    return {};
  }

  const auto& record = parsed.frontmatter;
  const fm::TavrinWrite write = record.tavrin_write.value_or(fm::TavrinWrite::Crdt);
  print_line("format: " + std::string(format_shown(fm::frontmatter_is_template_format(record))));
  print_line("write: " + std::string(fm::word(write)));
  if (record.tavrin_mode)
    print_notice("note: deprecated tavrin_mode=" + *record.tavrin_mode +
                 " is present; migrate to tavrin_format + tavrin_write");
  return {};
}

}  // namespace tavrin::commands::handlers
