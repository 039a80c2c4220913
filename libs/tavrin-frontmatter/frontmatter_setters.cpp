#include "tavrin-frontmatter/frontmatter_setters.hpp"

#include <vector>

#include "tavrin-base/text_lines.hpp"
#include "tavrin-base/utf8.hpp"
#include "tavrin-document/session_id.hpp"
#include "tavrin-frontmatter/frontmatter_render.hpp"

namespace tavrin::frontmatter {
namespace {

template <class Change>
Result<std::string> with_record(std::string_view document, Change&& change) {
  auto parsed = parse_document_frontmatter(document);
  if (!parsed) return std::unexpected(std::move(parsed).error());
  change(parsed->frontmatter);
  return rerender_document_frontmatter(document, parsed->frontmatter, parsed->body);
}

std::string join_lf(const std::vector<std::string_view>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out.push_back('\n');
    out.append(lines[i]);
  }
  return out;
}

std::string_view rtrim(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\f' || s.back() == '\v'))
    s.remove_suffix(1);
  return s;
}
std::string_view ltrim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\f' || s.front() == '\v'))
    s.remove_prefix(1);
  return s;
}

// Index of the closing fence line, or 0 when the lines have no frontmatter.
std::size_t closing_fence(const std::vector<std::string_view>& lines) {
  if (lines.size() < 2 || rtrim(lines[0]) != "---") return 0;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (rtrim(lines[i]) == "---") return i;
  return 0;
}

}  // namespace

Result<std::string> set_frontmatter_resume_id(std::string_view document, std::string_view resume_id) {
  return with_record(document, [&](Frontmatter& fm) { fm.resume = std::string(resume_id); });
}

Result<std::string> set_frontmatter_session_id(std::string_view document, std::string_view session_id) {
  TAVRIN_TRY(document::check_session_id_for_file_name(session_id));
  return with_record(document, [&](Frontmatter& fm) { fm.tavrin_session = std::string(session_id); });
}

Result<EnsuredSessionId> ensure_frontmatter_session_id(std::string_view document,
                                                       const std::function<std::string()>& make_id) {
  auto parsed = parse_document_frontmatter(document);
  if (!parsed) return std::unexpected(std::move(parsed).error());
  if (parsed->frontmatter.tavrin_session)
    return EnsuredSessionId{std::string(document), *parsed->frontmatter.tavrin_session};
  std::string id = make_id();
  std::string text = TAVRIN_TRY(set_frontmatter_session_id(document, id));
  return EnsuredSessionId{std::move(text), std::move(id)};
}

Result<std::string> set_frontmatter_queue_control(std::string_view document, bool active) {
  return with_record(document, [&](Frontmatter& fm) {
    fm.queue = active ? "start" : "stop";
    fm.queue_active.reset();
  });
}

Result<std::string> set_frontmatter_queue_word(std::string_view document, std::string_view word) {
  std::string normal(trim_unicode_whitespace(word));
  for (char& c : normal)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (normal != "start" && normal != "go" && normal != "stop")
    return fail("unsupported queue control `" + normal + "`");
  return with_record(document, [&](Frontmatter& fm) {
    fm.queue = normal;
    fm.queue_active.reset();
  });
}

Result<std::string> set_frontmatter_format_and_write(std::string_view document, TavrinFormat format,
                                                     TavrinWrite write) {
  return with_record(document, [&](Frontmatter& fm) {
    fm.tavrin_format = format;
    fm.tavrin_write = write;
    fm.tavrin_mode.reset();
  });
}

Result<std::string> write_frontmatter_pipeline_block(std::string_view document, const TavrinPipeline& pipeline) {
  std::string stripped = strip_pipeline_entry(document);
  if (pipeline.empty()) return stripped;
  std::string yaml = render_pipeline_yaml(pipeline);
  if (!is_valid_utf8(yaml)) return fail("serialize tavrin_pipeline block: output is not valid UTF-8");
  while (!yaml.empty() && yaml.back() == '\n') yaml.pop_back();
  auto block = split_at_line_feeds(yaml);
  auto lines = split_at_line_feeds(stripped);
  std::size_t close = closing_fence(lines);
  if (close == 0) return stripped;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(close), block.begin(), block.end());
  return join_lf(lines);
}

std::string drop_deprecated_queue_active_line(std::string_view document) {
  auto lines = split_at_line_feeds(document);
  std::size_t close = closing_fence(lines);
  if (close == 0) return std::string(document);
  bool has_queue = false, has_active = false;
  for (std::size_t i = 1; i < close; ++i) {
    std::string_view t = ltrim(lines[i]);
    has_queue = has_queue || t.starts_with("queue:");
    has_active = has_active || t.starts_with("queue_active:");
  }
  if (!has_queue || !has_active) return std::string(document);
  std::vector<std::string_view> kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && i < close && ltrim(lines[i]).starts_with("queue_active:")) continue;
    kept.push_back(lines[i]);
  }
  return join_lf(kept);
}

}  // namespace tavrin::frontmatter
