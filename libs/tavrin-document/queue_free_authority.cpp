#include "tavrin-document/queue_free_authority.hpp"

#include <set>
#include <vector>

#include "tavrin-document/code_blocks.hpp"
#include "tavrin-document/text_lines.hpp"
#include "tavrin-document/transient_markers.hpp"
#include "tavrin-hash/digest.hpp"

namespace tavrin::document {
namespace {

constexpr std::string_view kEmDashSeparator = " \xe2\x80\x94 ";  // " — "

std::size_t leading_hashes(std::string_view body) {
  std::size_t n = 0;
  while (n < body.size() && body[n] == '#') ++n;
  return n;
}

std::string glyph_free_line(std::string_view raw) {
  std::string line = strip_prompt_in_progress_marker(raw);
  std::string_view view = line;
  std::string_view body = trim_start(view);
  std::string_view indent = view.substr(0, view.size() - body.size());
  std::string glyph = std::string(kPromptGlyph) + " ";
  if (body.starts_with(glyph)) return std::string(indent) + std::string(body.substr(glyph.size()));
  std::size_t hashes = leading_hashes(body);
  if (hashes >= 1 && hashes <= 6 && body.size() > hashes && body[hashes] == ' ' &&
      body.substr(hashes + 1).starts_with(glyph))
    return std::string(indent) + std::string(body.substr(0, hashes)) + " " +
           std::string(body.substr(hashes + 1 + glyph.size()));
  return line;
}

bool is_response_heading_text(std::string_view t) {
  for (std::string_view p : {"### Re:", "#### Re:", "##### Re:", "###### Re:"})
    if (t.starts_with(p)) return true;
  return false;
}

std::string normalize_one_line(std::string_view line, const DocumentServices& services) {
  std::string t = strip_response_heading_suffixes(strip_transient_markers(line, services));
  return std::string(trim(t));
}

// The item id of a heading: the first non-empty run of ASCII letters,
// digits, "-" and "_" directly after a "#".
std::string heading_item_id(std::string_view heading) {
  auto is_id = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  };
  for (std::size_t i = 0; i < heading.size(); ++i) {
    if (heading[i] != '#') continue;
    std::size_t j = i + 1;
    while (j < heading.size() && is_id(heading[j])) ++j;
    if (j > i + 1) return std::string(heading.substr(i + 1, j - i - 1));
  }
  return {};
}

}  // namespace

std::string normalized_text_without_queue_content(std::string_view text, const DocumentServices& services,
                                                  const QueueKeyLineFilter& drop_queue_key_lines) {
  std::string emptied(text);
  if (auto components = parse_component_spans(services, text)) {
    for (const auto& c : *components) {
      if (c.name != "queue") continue;
      // The closing marker's span takes the line feed after it; it is kept,
      // so the line after the queue stays a line of its own.
      std::string replacement(kEmptyQueueComponent);
      if (text.substr(c.open_start, c.close_end - c.open_start).ends_with('\n')) replacement.push_back('\n');
      emptied.replace(c.open_start, c.close_end - c.open_start, replacement);
      break;
    }
  }
  return strip_transient_markers(drop_queue_key_lines(emptied), services);
}

std::string authority_hash_ignoring_queue(std::string_view text, const DocumentServices& services,
                                          const QueueKeyLineFilter& drop_queue_key_lines) {
  return hash::sha256_hex(normalized_text_without_queue_content(text, services, drop_queue_key_lines));
}

std::string strip_queue_active_lines(std::string_view text) {
  std::vector<std::string_view> kept;
  for (const auto& line : split_lines(text))
    if (!trim_start(line.text).starts_with("queue_active:")) kept.push_back(line.text);
  return join_lines(kept);
}

std::string normalize_prompt_glyph_lines(std::string_view text) {
  if (text.find(kPromptGlyph) == std::string_view::npos) return std::string(text);
  const auto ranges = code_block_ranges(text);
  CodeBlockCursor code(ranges);
  std::string out;
  out.reserve(text.size());
  std::size_t offset = 0;
  for (std::string_view piece : split_pieces(text)) {
    if (code.contains(offset) || piece.find(kPromptGlyph) == std::string_view::npos) {
      out.append(piece);
    } else {
      out.append(glyph_free_line(without_newline(piece)));
      if (piece.ends_with('\n')) out.push_back('\n');
    }
    offset += piece.size();
  }
  return out;
}

std::string projection_normalized_text(std::string_view text, const DocumentServices& services) {
  auto components = parse_component_spans(services, text);
  if (!components) return normalize_prompt_glyph_lines(text);
  std::string out;
  out.reserve(text.size());
  std::size_t cursor = 0;
  for (const auto& c : *components) {
    if (c.content_start < cursor) continue;
    out.append(text.substr(cursor, c.content_start - cursor));
    if (c.name == "exchange") out.append(normalize_prompt_glyph_lines(component_content(text, c)));
    else out.append(component_content(text, c));
    out.append(text.substr(c.content_end, c.close_end - c.content_end));
    cursor = c.close_end;
  }
  out.append(text.substr(cursor));
  return out;
}

bool equal_after_projection_normalization(std::string_view a, std::string_view b, const DocumentServices& services) {
  return projection_normalized_text(a, services) == projection_normalized_text(b, services);
}

std::string strip_response_heading_suffixes(std::string_view text) {
  const auto lines = split_lines(text);
  std::vector<ByteRange> ranges;
  bool any = text.find(kEmDashSeparator) != std::string_view::npos;
  if (!any && text.find('\r') == std::string_view::npos) return std::string(text);
  if (any) ranges = code_block_ranges(text);
  CodeBlockCursor code(ranges);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out.push_back('\n');
    std::string_view l = lines[i].text;
    std::string_view body = trim_start(l);
    std::size_t hashes = leading_hashes(body);
    bool candidate = hashes >= 1 && hashes <= 6 && body.size() > hashes && body[hashes] == ' ' &&
                     trim_start(body.substr(hashes)).starts_with("Re:") &&
                     l.find(kEmDashSeparator) != std::string_view::npos;
    if (candidate && !code.contains(lines[i].offset)) l = l.substr(0, l.rfind(kEmDashSeparator));
    out.append(l);
  }
  if (text.ends_with('\n')) out.push_back('\n');
  return out;
}

std::string normalized_text_without_heading_suffixes(std::string_view text, const DocumentServices& services) {
  return strip_response_heading_suffixes(strip_transient_markers(text, services));
}

std::unordered_map<std::string, std::size_t> normalized_line_counts(std::string_view text,
                                                                   const DocumentServices& services) {
  std::unordered_map<std::string, std::size_t> counts;
  for (const auto& line : split_lines(text)) {
    std::string t = normalize_one_line(line.text, services);
    if (t.empty() || std::string_view(t).starts_with(kBoundaryMarkerPrefix)) continue;
    ++counts[t];
  }
  return counts;
}

std::optional<std::string> normalized_response_heading(std::string_view line, const DocumentServices& services) {
  std::string t = normalize_one_line(line, services);
  if (is_response_heading_text(t)) return t;
  return std::nullopt;
}

bool is_stale_response_collapse(std::string_view basis, std::string_view candidate, const DocumentServices& services) {
  if (normalized_text_without_heading_suffixes(basis, services) ==
      normalized_text_without_heading_suffixes(candidate, services))
    return false;
  auto basis_counts = normalized_line_counts(basis, services);
  for (const auto& [line, count] : normalized_line_counts(candidate, services)) {
    auto it = basis_counts.find(line);
    if (count > (it == basis_counts.end() ? 0 : it->second)) return false;
  }
  std::vector<std::string> basis_headings;
  for (const auto& line : split_lines(basis))
    if (auto h = normalized_response_heading(line.text, services)) basis_headings.push_back(std::move(*h));
  std::set<std::string> candidate_headings;
  for (const auto& line : split_lines(candidate))
    if (auto h = normalized_response_heading(line.text, services)) candidate_headings.insert(std::move(*h));
  const auto candidate_lines = split_lines(candidate);
  for (const auto& heading : basis_headings) {
    if (candidate_headings.contains(heading)) continue;
    std::string id = heading_item_id(heading);
    if (id.empty()) continue;
    std::string needle = "#" + id;
    for (const auto& line : candidate_lines) {
      std::string_view body = trim_start(line.text);
      if (body.starts_with('>') && body.substr(1).find(needle) != std::string_view::npos) return true;
    }
  }
  return false;
}

}  // namespace tavrin::document
