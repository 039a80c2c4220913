#include "tavrin-element/repairs.hpp"

#include <map>
#include <vector>

#include "tavrin-element/component.hpp"
#include "tavrin-element/diagnostics.hpp"
#include "tavrin-element/lines.hpp"
#include "tavrin-markdown-ast/white_space.hpp"

namespace tavrin::element {

namespace ws = tavrin::markdown_ast;

namespace {

constexpr std::string_view kBoundaryPrefix = "<!-- agent:boundary:";
constexpr std::string_view kExchangeClose = "<!-- /agent:exchange";

// A line of the text, with whether its body begins in code or in quotes.
struct ExaminedLine {
  LineSlice slice;
  LineParts parts;
  bool shielded = false;
};

std::vector<ExaminedLine> examine_lines(std::string_view text) {
  const auto code = find_code_ranges(text);
  const auto quoted = find_quoted_spans(text);
  std::vector<ExaminedLine> out;
  for (const auto& line : split_lines_keep_ends(text)) {
    auto parts = split_line_parts(line.text);
    auto body_at = line.start + parts.indentation.size();
    bool shielded = position_in_ranges(code, body_at) || position_in_ranges(quoted, body_at);
    out.push_back({line, parts, shielded});
  }
  return out;
}

// What is kept of a marker line after the marker's fixed part: the stray end
// of a damaged terminator and one space on each side dropped.
std::string_view clean_marker_rest(std::string_view rest) {
  if (rest.starts_with(' ')) rest.remove_prefix(1);
  if (rest.size() >= 2 && (rest.starts_with("--") || rest.starts_with("->"))) {
    rest.remove_prefix(2);
    if (rest.starts_with('>')) rest.remove_prefix(1);
  } else if (rest.starts_with('-')) {
    rest.remove_prefix(1);
  }
  if (rest.starts_with(' ')) rest.remove_prefix(1);
  return rest;
}

void append_rebuilt_marker(std::string& out, std::string_view indentation, std::string_view marker,
                           std::string_view rest, std::string_view ending) {
  out.append(indentation);
  out.append(marker);
  auto kept = clean_marker_rest(rest);
  if (!kept.empty()) {
    out.push_back('\n');
    out.append(kept);
  }
  out.append(ending);
}

bool is_boundary_id_char(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' || c == ':' ||
         c == '_';
}

bool is_name_char(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

}  // namespace

std::optional<std::string> strip_duplicated_marker_tail(std::string_view text) {
  const std::size_t n = text.size();
  for (std::size_t b = n; b-- > 0;) {
    if ((static_cast<unsigned char>(text[b]) & 0xC0) == 0x80) continue;  // not a character boundary
    const std::size_t tail_len = n - b;
    if (b < tail_len) break;  // every earlier split has a longer tail
    auto tail = text.substr(b);
    if (tail.find("<!-- agent:") == std::string_view::npos && tail.find("<!-- /agent:") == std::string_view::npos) {
      continue;
    }
    if (text.substr(b - tail_len, tail_len) != tail) continue;
    auto kept = text.substr(0, b);
    if (!diagnose_component_markup(kept)) return std::string(kept);
  }
  return std::nullopt;
}

std::optional<std::string> repair_unterminated_boundary_markers(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  bool changed = false;
  for (const auto& line : examine_lines(text)) {
    const auto& body = line.parts.body;
    if (!line.shielded && body.size() >= 20 && body.starts_with(kBoundaryPrefix) &&
        body.find("-->") == std::string_view::npos) {
      auto after = body.substr(kBoundaryPrefix.size());
      std::size_t id_len = 0;
      while (id_len < after.size() && is_boundary_id_char(after[id_len])) ++id_len;
      if (id_len > 0) {
        std::string marker(kBoundaryPrefix);
        marker.append(after.substr(0, id_len));
        marker.append(" -->");
        append_rebuilt_marker(out, line.parts.indentation, marker, after.substr(id_len), line.parts.ending);
        changed = true;
        continue;
      }
    }
    out.append(line.slice.text);
  }
  if (!changed) return std::nullopt;
  return out;
}

std::optional<std::string> repair_unterminated_exchange_close(std::string_view text) {
  auto lines = examine_lines(text);
  std::size_t openings = 0;
  std::size_t proper = 0;
  std::size_t damaged = 0;
  std::size_t damaged_index = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    if (line.shielded) continue;
    const auto& body = line.parts.body;
    if (body.starts_with("<!-- agent:exchange") && body.find("-->") != std::string_view::npos) {
      ++openings;
    } else if (ws::trim_white_space(body) == "<!-- /agent:exchange -->") {
      ++proper;
    } else if (body.starts_with(kExchangeClose)) {
      ++damaged;
      damaged_index = i;
    }
  }
  if (openings != 1 || proper != 0 || damaged != 1) return std::nullopt;
  const auto& line = lines[damaged_index];
  auto rest = line.parts.body.substr(kExchangeClose.size());
  if (!rest.empty()) {
    char c = rest[0];
    // A name character right after the prefix means another component
    // ("exchange2", "exchange_log"); so does a hyphen that starts a word
    // ("exchange-log"), which the damaged terminators never do.
    if (is_name_char(c) || c == '_' || c == ':') return std::nullopt;
    if (c == '-' && rest.size() >= 2 && is_name_char(rest[1])) return std::nullopt;
  }
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == damaged_index) {
      append_rebuilt_marker(out, line.parts.indentation, "<!-- /agent:exchange -->", rest, line.parts.ending);
    } else {
      out.append(lines[i].slice.text);
    }
  }
  return out;
}

std::optional<std::string> remove_orphan_terminator_lines(std::string_view text) {
  auto spans = find_orphan_terminator_lines(text, find_code_ranges(text), find_quoted_spans(text));
  if (spans.empty()) return std::nullopt;
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (const auto& span : spans) {
    out.append(text.substr(pos, span.start - pos));
    pos = span.end;
  }
  out.append(text.substr(pos));
  return out;
}

std::optional<std::string> remove_stray_close_marker(std::string_view text) {
  auto lines = examine_lines(text);
  std::vector<std::string_view> open;
  std::map<std::string_view, std::size_t> closed;
  std::optional<std::size_t> candidate;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    if (line.shielded) continue;
    auto trimmed = ws::trim_white_space(line.slice.text);
    if (trimmed.size() < 7 || !trimmed.starts_with("<!--") || !trimmed.ends_with("-->")) continue;
    auto inner = ws::trim_white_space(trimmed.substr(4, trimmed.size() - 7));
    if (inner.starts_with("agent:boundary:")) continue;
    if (inner.starts_with("/agent:")) {
      auto name = inner.substr(7);
      if (!open.empty()) {
        if (open.back() != name) return std::nullopt;
        open.pop_back();
        ++closed[name];
      } else {
        if (closed[name] == 0 || candidate) return std::nullopt;
        candidate = i;
      }
    } else if (inner.starts_with("agent:")) {
      auto rest = ws::trim_start_white_space(inner.substr(6));
      auto name = rest.substr(0, ws::find_white_space(rest));
      if (name.empty()) return std::nullopt;
      open.push_back(name);
    }
  }
  if (!open.empty() || !candidate) return std::nullopt;
  const auto& stray = lines[*candidate].slice;
  std::string out(text.substr(0, stray.start));
  out.append(text.substr(stray.start + stray.text.size()));
  if (diagnose_component_markup(out)) return std::nullopt;
  return out;
}

}  // namespace tavrin::element
