#include "tavrin-frontmatter/format_conversion.hpp"

#include <fmt/format.h>

#include <vector>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-frontmatter/frontmatter.hpp"
#include "tavrin-frontmatter/frontmatter_render.hpp"
#include "tavrin-frontmatter/frontmatter_setters.hpp"

namespace tavrin::frontmatter {
namespace {

bool is_fence(std::string_view line) { return line.starts_with("```") || line.starts_with("~~~"); }

std::string join(const std::vector<std::string_view>& lines, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) out.push_back('\n');
    out.append(lines[i]);
  }
  return out;
}

bool is_marker_line(std::string_view t) {
  return (t.starts_with("<!-- agent:") || t.starts_with("<!-- /agent:")) && t.ends_with("-->");
}

TavrinFormat effective_format(const Frontmatter& fm) {
  return frontmatter_is_template_format(fm) ? TavrinFormat::Template : TavrinFormat::Inline;
}
TavrinWrite effective_write(const Frontmatter& fm) { return fm.tavrin_write.value_or(TavrinWrite::Crdt); }

}  // namespace

std::string_view format_display(TavrinFormat format) { return word(format); }

std::string body_to_template(std::string_view body) {
  static constexpr std::string_view kOpen = "\n## Exchange\n\n<!-- agent:exchange -->\n";
  static constexpr std::string_view kClose = "<!-- /agent:exchange -->\n";
  auto lines = split_lines(body);
  bool in_fence = false;
  std::optional<std::size_t> start;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (is_fence(lines[i])) {
      in_fence = !in_fence;
      continue;
    }
    if (!in_fence && lines[i].starts_with("## User")) {
      start = i;
      break;
    }
  }
  std::string out;
  if (!start) {
    out = std::string(body);
    if (!out.empty() && out.back() != '\n') out.push_back('\n');
    out += kOpen;
    out += kClose;
    return out;
  }
  out = join(lines, 0, *start);
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
  out += kOpen;
  out += join(lines, *start, lines.size());
  if (out.back() != '\n') out.push_back('\n');
  out += kClose;
  return out;
}

std::string body_to_append(std::string_view body) {
  auto lines = split_lines(body);
  std::string out;
  bool in_fence = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (in_fence || is_fence(line)) {
      if (is_fence(line)) in_fence = !in_fence;
      out.append(line);
      out.push_back('\n');
      continue;
    }
    std::string_view t = trim_unicode_whitespace(line);
    if (is_marker_line(t)) continue;
    if (t == "## Exchange") {
      // Drop the blank line that follows, when only marker lines lie between
      // and it is not the last line of the body.
      std::size_t j = i + 1;
      while (j < lines.size() && is_marker_line(trim_unicode_whitespace(lines[j]))) ++j;
      if (j < lines.size() && j + 1 < lines.size() && trim_unicode_whitespace(lines[j]).empty()) {
        i = j;  // the markers in between are dropped anyway
      }
      continue;
    }
    out.append(line);
    out.push_back('\n');
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  out.push_back('\n');
  return out;
}

Result<CommandOutcome> plan_convert(std::string_view text, std::string_view file,
                                    const std::optional<std::string>& mode_value,
                                    const std::optional<TavrinFormat>& format,
                                    const std::optional<TavrinWrite>& write) {
  auto parsed = parse_document_frontmatter(text);
  if (!parsed) return std::unexpected(std::move(parsed).error());
  TavrinFormat from = effective_format(parsed->frontmatter);
  TavrinWrite from_write = effective_write(parsed->frontmatter);
  TavrinFormat target = format                ? *format
                        : mode_value          ? (*mode_value == "append" ? TavrinFormat::Inline : TavrinFormat::Template)
                                              : TavrinFormat::Template;
  TavrinWrite target_write = write.value_or(TavrinWrite::Crdt);
  if (target == from) {
    if (target_write == from_write)
      return fail(fmt::format("{} is already in {} format with {} write strategy", file, format_display(from),
                              word(from_write)));
    std::string out = TAVRIN_TRY(set_frontmatter_format_and_write(text, target, target_write));
    return CommandOutcome{std::move(out), fmt::format("Updated {} write strategy: {} \u2192 {}", file,
                                                      word(from_write), word(target_write))};
  }
  Frontmatter fm = parsed->frontmatter;
  fm.tavrin_format = target;
  fm.tavrin_write = target_write;
  fm.tavrin_mode.reset();
  bool to_append = target == TavrinFormat::Inline;
  std::string body = to_append ? body_to_append(parsed->body) : body_to_template(parsed->body);
  std::string out = TAVRIN_TRY(rerender_document_frontmatter(text, fm, body));
  return CommandOutcome{std::move(out),
                        fmt::format("Converted {} to {} mode", file, to_append ? "append" : "template")};
}

Result<CommandOutcome> plan_mode_set(std::string_view text, std::string_view file, std::string_view value) {
  TavrinFormat format;
  if (value == "append") format = TavrinFormat::Inline;
  else if (value == "template" || value == "stream") format = TavrinFormat::Template;
  else return fail(fmt::format("invalid mode: {} (expected 'append', 'template', or 'stream')", value));
  std::string out = TAVRIN_TRY(set_frontmatter_format_and_write(text, format, TavrinWrite::Crdt));
  return CommandOutcome{std::move(out), fmt::format("set tavrin_format={}, tavrin_write=crdt in {}",
                                                    format_display(format), file)};
}

Result<ModeReport> mode_report(std::string_view text) {
  auto parsed = parse_document_frontmatter(text);
  if (!parsed) return std::unexpected(std::move(parsed).error());
  const Frontmatter& fm = parsed->frontmatter;
  ModeReport r;
  r.stdout_text = fmt::format("format: {}\nwrite: {}\n", format_display(effective_format(fm)), word(effective_write(fm)));
  if (fm.tavrin_mode)
    r.note = fmt::format("note: deprecated tavrin_mode={} is present; migrate to tavrin_format + tavrin_write",
                         *fm.tavrin_mode);
  return r;
}

}  // namespace tavrin::frontmatter
