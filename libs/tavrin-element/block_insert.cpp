#include "tavrin-element/block_insert.hpp"

#include <cctype>
#include <vector>

#include "tavrin-element/code_ranges.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::element {

namespace ws = tavrin::markdown_ast;

namespace {

constexpr std::string_view kGlyph = "\u276F";
constexpr std::string_view kBoundaryPrefix = "<!-- agent:boundary:";

std::vector<std::string_view> split_lf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    auto nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

bool is_heading_line(std::string_view line) {
  line = ws::trim_start_white_space(line);
  std::size_t hashes = 0;
  while (hashes < line.size() && line[hashes] == '#') ++hashes;
  return hashes >= 1 && hashes <= 6 && hashes < line.size() && line[hashes] == ' ';
}

bool begins_response_heading(std::string_view block) {
  return ws::trim_start_white_space(block).starts_with("### Re:");
}

// A document line continues a block line when it is the same line or goes on
// past a word's end ("ok" stands in "ok, done" but not in "okay").
bool line_continues(std::string_view doc_line, std::string_view block_line) {
  if (doc_line == block_line) return true;
  if (block_line.empty() || !doc_line.starts_with(block_line)) return false;
  auto next = static_cast<unsigned char>(doc_line[block_line.size()]);
  auto last = static_cast<unsigned char>(block_line.back());
  auto word = [](unsigned char c) { return c >= 0x80 || std::isalnum(c) != 0 || c == '_'; };
  return !(word(next) && word(last));
}

}  // namespace

std::string_view strip_prompt_glyph_prefix(std::string_view line) {
  auto rest = ws::trim_start_white_space(line);
  if (!rest.starts_with(kGlyph)) return line;
  rest.remove_prefix(kGlyph.size());
  if (rest.starts_with(' ')) return rest.substr(1);
  return ws::trim_start_white_space(rest);
}

std::string normalize_block_text(std::string_view text) {
  std::string out;
  bool first = true;
  for (auto line : split_lf(text)) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    auto trimmed = ws::trim_white_space(line);
    if (trimmed.size() >= 20 && trimmed.starts_with(kBoundaryPrefix) && trimmed.ends_with(" -->")) continue;
    if (is_heading_line(line)) {
      while (line.ends_with(" (HEAD)")) line.remove_suffix(7);
    }
    line = strip_prompt_glyph_prefix(line);
    if (!first) out.push_back('\n');
    out.append(line);
    first = false;
  }
  return std::string(ws::trim_white_space(out));
}

bool block_already_present(std::string_view content, std::string_view block) {
  auto nb = normalize_block_text(block);
  if (nb.empty()) return false;
  auto nc = normalize_block_text(content);
  auto bl = split_lf(nb);
  auto cl = split_lf(nc);
  if (cl.size() < bl.size()) return false;
  for (std::size_t s = 0; s + bl.size() <= cl.size(); ++s) {
    bool all = true;
    for (std::size_t i = 0; i < bl.size() && all; ++i) all = line_continues(cl[s + i], bl[i]);
    if (all) return true;
  }
  return false;
}

std::string append_block_to_component(const Component& component, std::string_view text, std::string_view block) {
  auto content = component.content(text);
  if (block_already_present(content, block)) return std::string(text);
  auto kept = ws::trim_end_white_space(content);
  std::string out;
  out.reserve(text.size() + block.size() + 3);
  out.append(text.substr(0, component.open_end));
  out.append(kept);
  if (component.name == "exchange" && !kept.empty() && begins_response_heading(block)) out.push_back('\n');
  out.push_back('\n');
  out.append(ws::trim_end_white_space(block));
  out.push_back('\n');
  out.append(text.substr(component.close_start));
  return out;
}

std::string insert_block_before_boundary(const Component& component, std::string_view text, std::string_view block,
                                         std::string_view boundary_id) {
  std::string marker(kBoundaryPrefix);
  marker.append(boundary_id);
  marker.append(" -->");
  auto content = component.content(text);
  if (block_already_present(content, block)) return std::string(text);

  const auto code = find_code_ranges(text);
  std::size_t found = std::string_view::npos;
  for (auto at = content.find(marker); at != std::string_view::npos; at = content.find(marker, at + marker.size())) {
    if (!position_in_ranges(code, component.open_end + at)) {
      found = component.open_end + at;
      break;
    }
  }
  if (found == std::string_view::npos) return append_block_to_component(component, text, block);

  auto nl = text.rfind('\n', found == 0 ? 0 : found - 1);
  std::size_t insert_at = (found == 0 || nl == std::string_view::npos) ? 0 : nl + 1;
  if (insert_at < component.open_end) insert_at = component.open_end;
  std::size_t marker_end = found + marker.size();
  if (marker_end < component.close_start && text[marker_end] == '\n') ++marker_end;

  auto before = text.substr(component.open_end, insert_at - component.open_end);
  std::string out;
  out.reserve(text.size() + block.size() + marker.size() + 3);
  out.append(text.substr(0, insert_at));
  if (component.name == "exchange" && !ws::is_all_white_space(before) && !before.ends_with("\n\n") &&
      begins_response_heading(block)) {
    out.push_back('\n');
  }
  out.append(ws::trim_end_white_space(block));
  out.push_back('\n');
  out.append(marker);
  out.push_back('\n');
  out.append(text.substr(std::min(component.close_start, marker_end)));
  return out;
}

}  // namespace tavrin::element
