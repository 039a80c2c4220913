#include "tavrin-turn/response_presence.hpp"

#include <algorithm>

#include "tavrin-base/white_space.hpp"
#include "tavrin-document/transient_markers.hpp"
#include "tavrin-turn/response_body.hpp"

namespace tavrin::turn {

namespace {

constexpr std::string_view kQueuePromptLine = "> **Queue prompt:**";
constexpr std::string_view kHeadSuffix = " (HEAD)";
constexpr std::string_view kPromptGlyph = "\xE2\x9D\xAF ";  // "❯ "

// Lines split at "\n", each without it and one "\r" before it; a final "\n"
// opens no line.
std::vector<std::string_view> response_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

bool quoted_line(std::string_view line) {
  std::string_view rest = trim_start_white_space(line);
  return !rest.empty() && rest.front() == '>';
}

bool contains_run(const std::vector<std::string>& document, const std::vector<std::string>& response) {
  if (response.empty() || response.size() > document.size()) return false;
  return std::search(document.begin(), document.end(), response.begin(), response.end()) != document.end();
}

}  // namespace

std::optional<std::string> significant_response_line(std::string_view line) {
  while (line.ends_with('\r')) line.remove_suffix(1);
  std::string_view trimmed = trim_white_space(line);
  if (trimmed.empty()) return std::nullopt;
  for (std::string_view marker : {"<!-- patch:", "<!-- /patch:", "<!-- agent:", "<!-- /agent:"})
    if (trimmed.starts_with(marker)) return std::nullopt;
  if (line.size() >= kHeadSuffix.size() && line.ends_with(kHeadSuffix)) {
    std::string_view head = line.substr(0, line.size() - kHeadSuffix.size());
    std::string_view unindented = trim_start_white_space(head);
    if (unindented.starts_with("### Re:") ||
        (unindented.starts_with("**Re:") && unindented.ends_with("**")))
      return std::string(head);
  }
  return std::string(line);
}

std::vector<std::string> split_significant_response_lines(std::string_view text) {
  std::vector<std::string> significant;
  std::vector<std::string_view> lines = response_lines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (trim_white_space(lines[i]) == kQueuePromptLine) {
      while (i + 1 < lines.size() && quoted_line(lines[i + 1])) ++i;
      continue;
    }
    if (auto line = significant_response_line(lines[i])) significant.push_back(std::move(*line));
  }
  return significant;
}

std::string strip_prompt_marker_prefix(std::string_view line) {
  std::string_view unindented = trim_start_white_space(line);
  if (!unindented.starts_with(kPromptGlyph)) return std::string(line);
  std::string stripped(line.substr(0, line.size() - unindented.size()));
  stripped += unindented.substr(kPromptGlyph.size());
  return stripped;
}

bool response_already_present_in_text(std::string_view document, std::string_view response) {
  std::vector<std::string> wanted = split_significant_response_lines(response);
  if (wanted.empty()) return false;
  return contains_run(split_significant_response_lines(document), wanted);
}

bool response_lines_present_loose(std::string_view document, std::string_view response) {
  std::vector<std::string> wanted;
  for (std::string_view line : response_lines(response))
    if (auto significant = significant_response_line(line)) wanted.push_back(strip_prompt_marker_prefix(*significant));
  if (wanted.empty()) return false;
  std::vector<std::string> present = split_significant_response_lines(document);
  for (std::string& line : present) line = strip_prompt_marker_prefix(line);
  return contains_run(present, wanted);
}

bool response_already_present_in_document(std::string_view response, std::string_view document) {
  const std::string body = normalize_response_body(response);
  if (is_all_white_space(body)) return true;
  if (response_already_present_in_text(document, body) || response_lines_present_loose(document, body)) return true;
  const std::string stripped = document::strip_transient_marker_fragments(document);
  if (stripped == document) return false;
  return response_already_present_in_text(stripped, body) || response_lines_present_loose(stripped, body);
}

}  // namespace tavrin::turn
