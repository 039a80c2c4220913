#include "tavrin-document/write_normalization.hpp"

#include <algorithm>
#include <unordered_set>

#include "tavrin-document/text_lines.hpp"
#include "tavrin-document/transient_markers.hpp"

namespace tavrin::document {
namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

}  // namespace

std::optional<std::string> first_response_heading_missing_from(std::string_view document, std::string_view other,
                                                               const DocumentServices& services) {
  std::string authority = strip_transient_markers(document, services);
  for (std::string_view line : ::tavrin::split_lines(authority)) {
    std::string_view t = trim(line);
    if (!t.starts_with("### Re:")) continue;
    if (document_has_line(other, t, services)) return std::nullopt;
    return std::string(t);
  }
  return std::nullopt;
}

bool document_has_line(std::string_view haystack, std::string_view needle, const DocumentServices& services) {
  std::string needle_text(trim(strip_transient_markers(needle, services)));
  if (needle_text.empty()) return false;
  std::string authority = strip_transient_markers(haystack, services);
  for (std::string_view line : ::tavrin::split_lines(authority))
    if (trim(line) == needle_text) return true;
  return false;
}

std::optional<std::string> strip_component_contents_except(std::string_view text, const std::vector<std::string>& keep,
                                                           const DocumentServices& services) {
  auto components = parse_component_spans(services, text);
  if (!components) return std::nullopt;
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (const auto& c : *components)
    if (std::find(keep.begin(), keep.end(), c.name) == keep.end()) ranges.emplace_back(c.content_start, c.content_end);
  std::sort(ranges.begin(), ranges.end());
  // Ranges inside an earlier collected range go with it.
  std::vector<std::pair<std::size_t, std::size_t>> outer;
  for (const auto& r : ranges) {
    if (!outer.empty() && r.first >= outer.back().first && r.second <= outer.back().second) continue;
    outer.push_back(r);
  }
  std::string out(text);
  for (auto it = outer.rbegin(); it != outer.rend(); ++it) out.erase(it->first, it->second - it->first);
  return out;
}

bool exchange_contains_lines_of(std::string_view container, std::string_view other, const DocumentServices& services) {
  auto a = parse_component_spans(services, container);
  auto b = parse_component_spans(services, other);
  if (!a || !b) return false;
  const ComponentSpan* ca = first_component_named(*a, "exchange");
  const ComponentSpan* cb = first_component_named(*b, "exchange");
  if (ca == nullptr || cb == nullptr) return false;
  std::string container_text = strip_transient_markers(component_content(container, *ca), services);
  std::string other_text = strip_transient_markers(component_content(other, *cb), services);
  std::unordered_set<std::string_view> lines;
  for (std::string_view line : ::tavrin::split_lines(container_text)) {
    std::string_view t = trim(line);
    if (!t.empty()) lines.insert(t);
  }
  for (std::string_view line : ::tavrin::split_lines(other_text)) {
    std::string_view t = trim(line);
    if (!t.empty() && !lines.contains(t)) return false;
  }
  return true;
}

std::pair<std::string, bool> strip_queue_prompt_blocks(std::string_view text) {
  std::string out;
  bool in_block = false, removed = false;
  for (std::string_view line : ::tavrin::split_lines(text)) {
    std::string_view t = trim(line);
    if (t == "> **Queue prompt:**") {
      in_block = true;
      removed = true;
      continue;
    }
    if (in_block) {
      if (t.empty()) continue;
      if (t.starts_with('>')) {
        removed = true;
        continue;
      }
      in_block = false;
    }
    out.append(line).push_back('\n');
  }
  if (!text.ends_with('\n') && !out.empty())
    while (out.ends_with('\n')) out.pop_back();
  return {std::move(out), removed};
}

std::string title_key(std::string_view text) {
  std::string mapped;
  mapped.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') {
      mapped.push_back(static_cast<char>(c - 'A' + 'a'));
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      mapped.push_back(static_cast<char>(c));
    } else {
      mapped.push_back(' ');
    }
    // One space per character, not per byte.
    ++i;
    while (c >= 0x80 && i < text.size() && is_continuation_byte(text[i])) ++i;
  }
  std::string out;
  for (std::size_t i = 0; i < mapped.size();) {
    while (i < mapped.size() && mapped[i] == ' ') ++i;
    std::size_t j = i;
    while (j < mapped.size() && mapped[j] != ' ') ++j;
    if (j > i) {
      if (!out.empty()) out.push_back(' ');
      out.append(mapped, i, j - i);
    }
    i = j;
  }
  return out;
}

void for_each_response_heading_title_key(std::string_view text, const DocumentServices& services,
                                         const std::function<bool(const std::string& key)>& visit) {
  for (std::string_view line : ::tavrin::split_lines(text)) {
    if (line.find("Re:") == std::string_view::npos) continue;  // cheap pre-check; the test below decides
    std::string authority = strip_transient_markers(line, services);
    std::string_view s = trim_start(authority);
    std::size_t hashes = 0;
    while (hashes < s.size() && s[hashes] == '#') ++hashes;
    if (hashes < 1 || hashes > 6) continue;
    std::string_view rest = trim_start(s.substr(hashes));
    if (!rest.starts_with("Re:")) continue;
    std::string_view title = trim(rest.substr(3));
    if (auto at = title.find(" \xe2\x80\x94 "); at != std::string_view::npos) title = title.substr(0, at);
    if (auto at = title.find(" - "); at != std::string_view::npos) title = title.substr(0, at);
    std::string key = title_key(title);
    if (!key.empty() && !visit(key)) return;
  }
}

std::vector<std::string> response_heading_title_keys(std::string_view text, const DocumentServices& services) {
  std::vector<std::string> keys;
  for_each_response_heading_title_key(text, services, [&](const std::string& key) {
    keys.push_back(key);
    return true;
  });
  return keys;
}

std::string strip_prompt_glyph(std::string_view line) {
  std::string_view t = trim(line);
  if (t.starts_with(kPromptGlyph)) t.remove_prefix(kPromptGlyph.size());
  return std::string(trim(t));
}

std::vector<std::string> meaningful_lines(std::string_view text, const DocumentServices& services) {
  std::vector<std::string> out;
  std::string authority = strip_transient_markers(text, services);
  for (std::string_view line : ::tavrin::split_lines(authority)) {
    std::string_view t = trim(line);
    if (!t.empty() && !t.starts_with(kBoundaryMarkerPrefix)) out.emplace_back(t);
  }
  return out;
}

std::optional<std::string> replace_component_content(const ComponentSpan& component, std::string_view text,
                                                     std::string_view replacement) {
  std::size_t start = component.content_start, end = component.content_end;
  if (start > end || end > text.size()) return std::nullopt;
  if ((start < text.size() && is_continuation_byte(text[start])) || (end < text.size() && is_continuation_byte(text[end])))
    return std::nullopt;
  std::string out(text);
  out.replace(start, end - start, replacement);
  return out;
}

std::optional<std::vector<std::string>> first_text_prompt_lines(const std::vector<std::string>& texts) {
  for (const auto& text : texts) {
    std::vector<std::string> lines;
    for (std::string_view line : ::tavrin::split_lines(text)) {
      std::string t = strip_prompt_glyph(line);
      if (!t.empty()) lines.push_back(std::move(t));
    }
    if (!lines.empty()) return lines;
  }
  return std::nullopt;
}

std::size_t count_fence_lines(std::string_view text) {
  std::size_t count = 0;
  for (std::string_view line : ::tavrin::split_lines(text)) {
    std::string_view s = trim_start(line);
    for (std::string_view fence : {"```", "~~~"}) {
      if (s.starts_with(fence) && (s.size() == 3 || s[3] != fence[0])) ++count;
    }
  }
  return count;
}

}  // namespace tavrin::document
