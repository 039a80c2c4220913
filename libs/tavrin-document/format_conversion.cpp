#include "tavrin-document/format_conversion.hpp"

#include <vector>

#include "tavrin-base/white_space.hpp"

namespace tavrin::document {
namespace {

constexpr std::string_view kExchangeOpen = "\n## Exchange\n\n<!-- agent:exchange -->\n";
constexpr std::string_view kExchangeClose = "<!-- /agent:exchange -->\n";

// Lines end at "\n"; a "\r" before it belongs to the break; a final "\n"
// does not start an empty last line.
std::vector<std::string_view> body_lines(std::string_view body) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? body.size() : end + 1;
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(start, end - start);
    if (next != end && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    start = next;
  }
  return lines;
}

bool is_fence_line(std::string_view line) { return line.starts_with("```") || line.starts_with("~~~"); }

bool is_marker_line(std::string_view trimmed) {
  return (trimmed.starts_with("<!-- agent:") || trimmed.starts_with("<!-- /agent:")) && trimmed.ends_with("-->");
}

void append_joined(std::string& out, const std::vector<std::string_view>& lines, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) out += '\n';
    out += lines[i];
  }
}

}  // namespace

std::string body_to_template(std::string_view body) {
  const auto lines = body_lines(body);
  bool in_fence = false;
  std::size_t conversation = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (is_fence_line(lines[i])) {
      in_fence = !in_fence;
      continue;
    }
    if (!in_fence && lines[i].starts_with("## User")) {
      conversation = i;
      break;
    }
  }

  std::string out;
  if (conversation == lines.size()) {
    out.append(body);
    if (!out.empty() && !out.ends_with('\n')) out += '\n';
    out += kExchangeOpen;
    out += kExchangeClose;
    return out;
  }
  append_joined(out, lines, 0, conversation);
  if (!out.empty() && !out.ends_with('\n')) out += '\n';
  out += kExchangeOpen;
  append_joined(out, lines, conversation, lines.size());
  if (!out.ends_with('\n')) out += '\n';
  out += kExchangeClose;
  return out;
}

std::string body_to_append(std::string_view body) {
  const auto lines = body_lines(body);
  std::string out;
  out.reserve(body.size());
  bool in_fence = false;
  // After a dropped "## Exchange" heading, the first blank line is dropped
  // too, as long as only dropped marker lines stand between them.
  bool drop_next_blank = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (in_fence || is_fence_line(line)) {
      if (is_fence_line(line)) in_fence = !in_fence;
      drop_next_blank = false;
      out.append(line);
      out += '\n';
      continue;
    }
    const std::string_view trimmed = trim_white_space(line);
    if (is_marker_line(trimmed)) continue;
    if (trimmed == "## Exchange") {
      drop_next_blank = true;
      continue;
    }
    const bool blank = trimmed.empty();
    if (drop_next_blank && blank && i + 1 < lines.size()) {
      drop_next_blank = false;
      continue;
    }
    drop_next_blank = false;
    out.append(line);
    out += '\n';
  }
  while (out.ends_with('\n')) out.pop_back();
  out += '\n';
  return out;
}

}  // namespace tavrin::document
