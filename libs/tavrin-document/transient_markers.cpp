#include "tavrin-document/transient_markers.hpp"

#include <optional>

#include "tavrin-base/fatal.hpp"
#include "tavrin-document/code_blocks.hpp"
#include "tavrin-document/text_lines.hpp"
#include "tavrin-hash/digest.hpp"

namespace tavrin::document {
namespace {

constexpr std::string_view kHeadSuffix = " (HEAD)";

bool is_boundary_line(std::string_view line) { return trim_start(line).starts_with(kBoundaryMarkerPrefix); }

// The exchange content with the in-progress marker taken off each prompt
// line outside code blocks; "\r" stays part of the line.
void append_exchange_without_in_progress(std::string_view content, std::string& out) {
  // The code blocks are only looked up once a line carries the marker.
  std::optional<std::vector<ByteRange>> ranges;
  std::optional<CodeBlockCursor> code;
  std::size_t offset = 0;
  for (std::string_view piece : split_pieces(content)) {
    bool candidate = piece.find(kGlyphInProgress) != std::string_view::npos;
    if (candidate && !ranges) {
      ranges = code_block_ranges(content);
      code.emplace(*ranges);
    }
    if (!candidate || code->contains(offset)) {
      out.append(piece);
    } else {
      out.append(strip_prompt_in_progress_marker(without_newline(piece)));
      if (piece.ends_with('\n')) out.push_back('\n');
    }
    offset += piece.size();
  }
}

std::string rewrite_exchange_contents(std::string text, const DocumentServices& services) {
  if (text.find(kGlyphInProgress) == std::string::npos) return text;
  auto components = parse_component_spans(services, text);
  if (!components) return text;
  std::string out;
  out.reserve(text.size());
  std::size_t cursor = 0;
  std::string_view view = text;
  for (const auto& c : *components) {
    if (c.content_start < cursor) continue;
    out.append(view.substr(cursor, c.content_start - cursor));
    if (c.name == "exchange") {
      append_exchange_without_in_progress(component_content(view, c), out);
    } else {
      out.append(component_content(view, c));
    }
    out.append(view.substr(c.content_end, c.close_end - c.content_end));
    cursor = c.close_end;
  }
  out.append(view.substr(cursor));
  return out;
}

std::size_t leading_hashes(std::string_view body) {
  std::size_t n = 0;
  while (n < body.size() && body[n] == '#') ++n;
  return n;
}

void remove_all(std::string& line, std::string_view literal) {
  for (std::size_t at = line.find(literal); at != std::string::npos; at = line.find(literal, at)) line.erase(at, literal.size());
}

}  // namespace

std::string strip_boundary_marker_lines(std::string_view text) {
  std::vector<std::string_view> kept;
  for (const auto& line : split_lines(text))
    if (!is_boundary_line(line.text)) kept.push_back(line.text);
  return join_lines(kept);
}

std::string strip_prompt_in_progress_marker(std::string_view line) {
  std::string_view body = trim_start(line);
  std::string_view indent = line.substr(0, line.size() - body.size());
  if (body.starts_with(kGlyphInProgress)) {
    std::string out(indent);
    out.append(kPromptGlyph).push_back(' ');
    out.append(body.substr(kGlyphInProgress.size()));
    return out;
  }
  std::size_t hashes = leading_hashes(body);
  if (hashes >= 1 && hashes <= 6 && body.size() > hashes && body[hashes] == ' ' &&
      body.substr(hashes + 1).starts_with(kGlyphInProgress)) {
    std::string out(indent);
    out.append(body.substr(0, hashes)).append(" ").append(kPromptGlyph).push_back(' ');
    out.append(body.substr(hashes + 1 + kGlyphInProgress.size()));
    return out;
  }
  return std::string(line);
}

namespace {

// Whether a line loses its final " (HEAD)" when it lies outside code: a
// heading line, or a bold line ("**" at both ends once the suffix is gone).
bool head_suffix_removable(std::string_view line) {
  if (line.size() < kHeadSuffix.size() || !line.ends_with(kHeadSuffix)) return false;
  std::string_view body = trim_start(line);
  std::string_view bare = trim(line.substr(0, line.size() - kHeadSuffix.size()));
  return body.starts_with('#') || (body.starts_with("**") && bare.size() >= 2 && bare.ends_with("**"));
}

}  // namespace

std::string strip_head_markers(std::string_view text) {
  const auto lines = split_lines(text);
  bool any_candidate = false;
  for (const auto& line : lines) any_candidate = any_candidate || head_suffix_removable(line.text);
  // Without a candidate only the line model's rebuild can change the text
  // ("\r\n" becomes "\n"), and no code block lookup is needed.
  if (!any_candidate && text.find('\r') == std::string_view::npos) return std::string(text);
  std::vector<ByteRange> ranges;
  if (any_candidate) ranges = code_block_ranges(text);
  CodeBlockCursor code(ranges);
  std::string out;
  out.reserve(text.size());
  bool first = true;
  for (const auto& line : lines) {
    if (!first) out.push_back('\n');
    first = false;
    std::string_view l = line.text;
    if (head_suffix_removable(l) && !code.contains(line.offset)) l.remove_suffix(kHeadSuffix.size());
    out.append(l);
  }
  if (text.ends_with('\n')) out.push_back('\n');
  return out;
}

std::string strip_transient_marker_fragments(std::string_view text) {
  bool has_literal = text.find(kNoPendingCapture) != std::string_view::npos ||
                     text.find(kNoPendingDoneGuard) != std::string_view::npos;
  if (!has_literal && text.find('\r') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  bool first = true;
  for (const auto& line : split_lines(text)) {
    std::string_view l = line.text;
    std::string_view t = trim(l);
    if (t == kNoPendingCapture || t == kNoPendingDoneGuard) continue;
    if (!first) out.push_back('\n');
    first = false;
    if (l.find(kNoPendingCapture) != std::string_view::npos || l.find(kNoPendingDoneGuard) != std::string_view::npos) {
      std::string cleaned(l);
      remove_all(cleaned, kNoPendingCapture);
      remove_all(cleaned, kNoPendingDoneGuard);
      out.append(trim_end(cleaned));
    } else {
      out.append(l);
    }
  }
  if (text.ends_with('\n')) out.push_back('\n');
  return out;
}

std::string strip_transient_markers(std::string_view text, const DocumentServices& services) {
  if (!services.strip_frontmatter_pipeline_block) fatal_stop("document services have no frontmatter pipeline pass");
  std::string step = strip_boundary_marker_lines(text);
  step = rewrite_exchange_contents(std::move(step), services);
  step = strip_head_markers(step);
  step = strip_transient_marker_fragments(step);
  return services.strip_frontmatter_pipeline_block(step);
}

std::string content_hash_without_boundary_markers(std::string_view text) {
  std::vector<std::string_view> kept;
  for (const auto& line : split_lines(text)) {
    std::string_view t = trim(line.text);
    if (t.starts_with(kBoundaryMarkerPrefix) && t.ends_with(" -->")) continue;
    kept.push_back(line.text);
  }
  return hash::sha256_hex(join_lines(kept));
}

}  // namespace tavrin::document
