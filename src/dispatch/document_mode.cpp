// `tavrin mode FILE [--set MODE]`: shows a document's effective format and
// write strategy, or sets both in its frontmatter without touching the body.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "dispatch/handler_document_utilities.hpp"
#include "tavrin-base/file_io.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"
#include "tavrin-frontmatter/frontmatter_setters.hpp"

namespace tavrin::commands::handlers {
namespace {

namespace fm = tavrin::frontmatter;

// The document as it stands and its replacement. No document can be held by
// an editor or a session's write queue in this build (nothing that opens
// one is available), so the file on disk is the current text and an atomic
// replacement is the whole write. Both go through the realtime document
// layer once it exists.
Result<std::string> resolve_current_document(const std::string& file, std::string_view label) {
  auto text = read_file(file);
  if (!text)
    return fail(std::move(text).error().context(std::string(label) + ": failed to resolve current document " + file));
  return text;
}

Status serialized_atomic_write(const std::string& file, std::string_view text) {
  return write_state_file_atomically(file, text);
}

std::string_view format_shown(bool is_template) { return is_template ? "template" : "inline"; }

void to_stream(std::FILE* stream, const std::string& line) { std::fwrite(line.data(), 1, line.size(), stream); }

}  // namespace

Status mode_command(const std::string& file, const std::optional<std::string>& set) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::status(file, ec)) || ec) return fail("file not found: " + file);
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
    to_stream(stderr, "set tavrin_format=" + std::string(format_shown(format == fm::TavrinFormat::Template)) +
                          ", tavrin_write=crdt in " + file + "\n");
    return {};
  }

  const auto& record = parsed.frontmatter;
  const fm::TavrinWrite write = record.tavrin_write.value_or(fm::TavrinWrite::Crdt);
  to_stream(stdout, "format: " + std::string(format_shown(fm::frontmatter_is_template_format(record))) + "\nwrite: " +
                        std::string(fm::word(write)) + "\n");
  if (record.tavrin_mode)
    to_stream(stderr, "note: deprecated tavrin_mode=" + *record.tavrin_mode +
                          " is present; migrate to tavrin_format + tavrin_write\n");
  return {};
}

}  // namespace tavrin::commands::handlers
